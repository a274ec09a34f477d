#pragma once

#include "platform/customkeybindings.h"

// Records the bindings the program adds to the desktop; answers with `failure`.
class FakeCustomKeyBindings : public CustomKeyBindings
{
public:
    QList<QList<Binding>> added;
    std::optional<QString> failure;

    QCoro::Task<std::optional<QString>> add(QList<Binding> bindings) override
    {
        added.append(bindings);
        co_return std::optional<QString>(failure); // a copy: the answer stays for the next call
    }
};
