#pragma once

#include <QGuiApplication>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

// The message handler in place before the tests' own.
inline QtMessageHandler standardMessageHandler = nullptr;

// A view that names a symbol missing from the symbol table fails the test that shows it.
inline void failOnUnknownSymbols(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("Unknown symbol:"))) {
        ADD_FAILURE() << message.toStdString();
    }
    if (standardMessageHandler != nullptr) {
        standardMessageHandler(type, context, message);
    }
}

// Runs the tests inside a QGuiApplication, made after the caller has chosen the platform through the environment.
// Listing the tests (the build does, without a display) makes none.
inline int runGuiTests(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    }
    std::unique_ptr<QGuiApplication> app;
    if (!listing) {
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    standardMessageHandler = qInstallMessageHandler(failOnUnknownSymbols);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
