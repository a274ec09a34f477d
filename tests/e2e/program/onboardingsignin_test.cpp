// First run and sign-in as a new user meets them, against a private server that asks new accounts to confirm their
// e-mail: the onboarding window, registration confirmed with the code from the server's development mailbox, the
// tutorial and the permissions page, no onboarding on the next start; the e-mail code sign-in, the reset by code,
// and a provider sign-in through the server's stand-in provider page with a test browser. Driven by the controls'
// names over the accessibility bus and real typing.
#include "accessibilitywalk.h"
#include "programsession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString onboardingTitle = QStringLiteral("Welcome to Lumora Prompt");
const QString settingsTitle = QStringLiteral("Lumora Prompt Settings");
const QString newUser = QStringLiteral("new.user@example.com");

class OnboardingSignIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A machine where nobody has signed in or finished onboarding, whatever the tests before this one left.
        run(QStringLiteral("secret-tool"),
            {QStringLiteral("clear"), QStringLiteral("service"), QStringLiteral("com.wordloom.supabase.auth")});
        QSettings preferences(QStringLiteral("Wordloom"), QStringLiteral("Lumora Prompt"));
        preferences.remove(QStringLiteral("hasCompletedOnboarding"));
        preferences.sync();
        ASSERT_TRUE(session.startServer(TestAccount(), {QStringLiteral("--confirm-email"), QStringLiteral("on")}));
        // The program's browser is the test browser, which hands the provider's redirect back to this program.
        qputenv("PATH", QByteArray(TEST_BROWSER_DIR ":") + qgetenv("PATH"));
        qputenv("LUMORA_TEST_PROGRAM", LUMORA_PROMPT_PATH);
    }

    qint64 pid() const { return program->pid(); }
    const char *output() const { return program->output().constData(); }

    // Waits for the control named `name` to show in the program's windows.
    bool appears(const QString &name, int milliseconds = 10000) const
    {
        return waitForAccessibleControl(name, milliseconds, pid()).has_value();
    }

    // The code of the last message of `type` the server would have mailed to `email`.
    QString mailedCode(const QString &email, const QString &type)
    {
        QNetworkAccessManager network;
        QUrl url(session.origin() + QStringLiteral("/dev/mailbox"));
        url.setQuery(QStringLiteral("email=") + QString::fromLatin1(QUrl::toPercentEncoding(email)));
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        waitUntil([&] { return reply->isFinished(); }, 10000);
        QString code;
        const QJsonArray messages = QJsonDocument::fromJson(reply->readAll()).object().value(u"messages").toArray();
        for (const QJsonValue &message : messages) {
            if (message[u"type"].toString() == type) {
                code = message[u"code"].toString();
            }
        }
        EXPECT_FALSE(code.isEmpty()) << "no " << type.toStdString() << " mail for " << email.toStdString();
        return code;
    }

    // Fills the sign-in form's e-mail and, with Tab, its password (a password field has no name on the bus).
    bool typeCredentials(const QString &email, const QString &password)
    {
        return typeIntoAccessibleControl(QStringLiteral("Email"), email + QLatin1Char('\t') + password, pid());
    }

    // The tutorial's four pages, then "Configure later" on the permissions page.
    void finishOnboarding()
    {
        ASSERT_TRUE(appears(QStringLiteral("How It Works"), 15000)) << output();
        for (int page = 0; page < 3; ++page) {
            ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Next"), pid()));
            pump(200);
        }
        ASSERT_TRUE(appears(QStringLiteral("Continue")));
        ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Continue"), pid()));
        ASSERT_TRUE(appears(QStringLiteral("Permissions Setup"))) << output();
        EXPECT_EQ(unnamedInteractiveControls(accessibleControls(pid())).join(u'\n').toStdString(), "");
        ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Configure later"), pid()));
        EXPECT_TRUE(waitUntil([] { return visibleWindowsNamed(onboardingTitle).isEmpty(); }, 5000)) << output();
    }

    ProgramSession session;
    std::unique_ptr<Child> program;
};

TEST_F(OnboardingSignIn, ANewUserRegistersConfirmsTheCodeAndIsNotAskedAgain)
{
    program = session.startProgram(true);
    ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(onboardingTitle).isEmpty(); }, 10000)) << output();
    ASSERT_TRUE(appears(QStringLiteral("Register"))) << output();
    EXPECT_EQ(unnamedInteractiveControls(accessibleControls(pid())).join(u'\n').toStdString(), "");

    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Register"), pid()));
    ASSERT_TRUE(appears(QStringLiteral("Full Name (optional)")));
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Full Name (optional)"), QStringLiteral("New User"), pid()));
    ASSERT_TRUE(typeCredentials(newUser, QStringLiteral("new-password")));
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Create Account"), pid()));
    ASSERT_TRUE(appears(QStringLiteral("Verify Your Email"))) << output();
    ASSERT_TRUE(appears(newUser));

    // A wrong code first: the service's message, and the boxes ready for another.
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Verification code"), QStringLiteral("0000-0000"), pid()));
    EXPECT_TRUE(appears(QStringLiteral("Token has expired or is invalid"))) << output();
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Verification code"),
                                          mailedCode(newUser, QStringLiteral("signup")), pid()));
    finishOnboarding();
    program.reset();

    // The next start goes straight to the background.
    program = session.startProgram(true);
    ASSERT_TRUE(program->waitForOutput("is running")) << output();
    pump(1500);
    EXPECT_TRUE(visibleWindowsNamed(onboardingTitle).isEmpty()) << output();
}

TEST_F(OnboardingSignIn, TheSeededUserSignsInWithAnEmailedCode)
{
    program = session.startProgram(true);
    ASSERT_TRUE(appears(QStringLiteral("Sign in with code"))) << output();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign in with code"), pid()));
    ASSERT_TRUE(appears(QStringLiteral("Send Code")));
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Email"), session.account().email, pid()));
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Send Code"), pid()));
    ASSERT_TRUE(appears(QStringLiteral("Enter Your Code"))) << output();
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Verification code"),
                                          mailedCode(session.account().email, QStringLiteral("magiclink")), pid()));
    finishOnboarding();
}

TEST_F(OnboardingSignIn, AResetCodeSignsInAndAsksForTheNewPasswordInTheSettings)
{
    program = session.startProgram(true);
    ASSERT_TRUE(appears(QStringLiteral("Forgot Password?"))) << output();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Forgot Password?"), pid()));
    ASSERT_TRUE(appears(QStringLiteral("Send Reset Code")));
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Email"), session.account().email, pid()));
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Send Reset Code"), pid()));
    ASSERT_TRUE(appears(QStringLiteral("Reset Password"))) << output();
    ASSERT_TRUE(appears(QStringLiteral("Verification code")));
    ASSERT_TRUE(typeIntoAccessibleControl(QStringLiteral("Verification code"),
                                          mailedCode(session.account().email, QStringLiteral("recovery")), pid()));
    ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(settingsTitle).isEmpty(); }, 15000)) << output();
    ASSERT_TRUE(appears(QStringLiteral("How It Works"), 15000)) << output();
}

TEST_F(OnboardingSignIn, AProviderSignInGoesThroughTheBrowserAndCanBeCancelled)
{
    // A browser tab nobody answers: the page says it waits, and "Cancel" ends it without a message.
    qputenv("LUMORA_TEST_BROWSER", "idle");
    program = session.startProgram(true);
    ASSERT_TRUE(appears(QStringLiteral("Sign in with Google"))) << output();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign in with Google"), pid()));
    ASSERT_TRUE(appears(QStringLiteral("Cancel browser sign-in"))) << output();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Cancel browser sign-in"), pid()));
    EXPECT_TRUE(waitUntil([&] { return !appears(QStringLiteral("Cancel browser sign-in"), 1); }, 5000));
    EXPECT_FALSE(appears(QStringLiteral("Sign in was cancelled"), 1));

    // The stand-in provider page answered: signed in as the address it reported.
    qputenv("LUMORA_TEST_BROWSER", "consent");
    program.reset();
    program = session.startProgram(true);
    ASSERT_TRUE(appears(QStringLiteral("Sign in with Google"))) << output();
    ASSERT_TRUE(pressAccessibleControl(QStringLiteral("Sign in with Google"), pid()));
    finishOnboarding();
    EXPECT_TRUE(program->output().contains("The sign-in callback arrived")) << output();
}

} // namespace
