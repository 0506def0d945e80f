/*
 * Tests dialling and e-mail. fktAllDial keeps only the digits of a number, puts the prefix from
 * settings row 32 before them and shows the result in a non-modal window. OK then either starts
 * the configured dial program with the number or opens a tel URL. The Dialling fixture captures
 * the URLs through setDialUrlOpener and the started programs through RecordingLauncher. SendMail
 * records mailto URLs with UrlRecorder and checks the message shown for an invalid address.
 */
#include "common/protokoll/protokoll.h"
#include "common/protokoll/servicewindows.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/variant.h"
#include "testsupport/launcher.h"
#include "testsupport/prompts.h"
#include "windowfixture.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zy;
using zy::test::RecordingLauncher;

namespace {

// Takes the URLs the desktop would open for one scheme.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object as the desktop handler for the scheme; QDesktopServices then invokes
    // the method named "open" with each URL.
    explicit UrlRecorder(const QString &scheme) : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Unregisters on destruction so a later URL of this scheme is not delivered to a deleted
    // object.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    // Q_INVOKABLE is needed because the handler is called by name through the meta-object system.
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
    QList<QUrl> urls;

private:
    QString m_scheme;
};

} // namespace

class Dialling : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Cleared so a dial program set by another test cannot decide between the launcher and the
        // URL.
        InstallationSettings::clear();
        setDialUrlOpener([this](const QUrl &url) {
            urls << url;
            return true;
        });
    }
    void TearDown() override
    {
        // Drops the lambda that captures this fixture before the fixture is destroyed.
        setDialUrlOpener({});
        InstallationSettings::clear();
        WindowTest::TearDown();
    }
    static QString shownNumber()
    {
        return frmAutodial::loaded() ? frmAutodial::loaded()->tbPhone()->text() : QStringLiteral("<no window>");
    }
    QList<QUrl> urls;
    RecordingLauncher launcher;
};

TEST_F(Dialling, KeepsTheDigitsBehindTheDialPrefix)
{
    // Only ASCII digits are kept, and the prefix goes in front: "Tel. 040-1²3" keeps 04013, so
    // prefix "0," gives "0,04013". A Null prefix adds nothing, the number 3012345 with prefix 9
    // gives "93012345", and an empty number leaves only the prefix.
    const struct {
        QVariant number;
        QVariant prefix;
        const char *shown;
    } cases[] = {
        {QStringLiteral("+49 (0) 30 / 123-45 67"), QStringLiteral("0"), "0490301234567"},
        {QStringLiteral("0171 98765"), vb::Null(), "017198765"},
        {QStringLiteral("Tel. 040-1²3"), QStringLiteral("0,"), "0,04013"},
        {QVariant(3012345), 9, "93012345"},
        {QString(), QStringLiteral("0"), "0"},
    };
    for (const auto &c : cases) {
        setPsy(32, c.prefix);
        fktAllDial(c.number);
        EXPECT_EQ(shownNumber(), QString::fromUtf8(c.shown)) << c.number.toString().toStdString();
    }
    frmAutodial *window = frmAutodial::loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Telefonnummer Anwahl"));
    // Showing the number starts no program and opens no URL.
    EXPECT_TRUE(urls.isEmpty() && launcher.started.empty()) << "showing the number does not dial it";
}

TEST_F(Dialling, NullDoesNothing)
{
    fktAllDial(vb::Null());
    EXPECT_EQ(frmAutodial::loaded(), nullptr);
}

TEST_F(Dialling, OkStartsTheDialProgramWithTheNumberAsItsArgument)
{
    // The whole setting must arrive as the program path, unsplit, and the number as one separate
    // argument.
    InstallationSettings::setValue(QStringLiteral("Programme/Waehlbefehl"), QStringLiteral("/usr/bin/wählen; rm -rf"));
    setPsy(32, QStringLiteral("0"));
    fktAllDial(QStringLiteral("030 12345"));
    frmAutodial *window = frmAutodial::loaded();
    QTest::mouseClick(window->btnOK(), Qt::LeftButton);

    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, QStringLiteral("/usr/bin/wählen; rm -rf"));
    EXPECT_EQ(launcher.started[0].arguments, QStringList{QStringLiteral("003012345")});
    EXPECT_TRUE(urls.isEmpty());
    // OK leaves the window open.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Dialling, OkWithoutDialProgramOpensATelUrlWithTheEditedNumber)
{
    fktAllDial(QStringLiteral("030 12345"));
    frmAutodial *window = frmAutodial::loaded();
    // OK dials what the box holds now, not the number first passed in.
    window->tbPhone()->setText(QStringLiteral("+4930#1"));
    QTest::mouseClick(window->btnOK(), Qt::LeftButton);

    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls[0].scheme(), QStringLiteral("tel"));
    EXPECT_EQ(urls[0].path(), QStringLiteral("+4930#1"));
    // In the encoded URL '#' becomes %23, so it is kept as part of the number rather than read as
    // a fragment.
    EXPECT_EQ(urls[0].toString(QUrl::FullyEncoded), QStringLiteral("tel:+4930%231"));
    EXPECT_TRUE(launcher.started.empty());

    // An empty box dials nothing; Cancel hides the window and keeps it loaded.
    window->tbPhone()->clear();
    window->dial();
    EXPECT_EQ(urls.size(), 1);
    QTest::mouseClick(window->btnCancel(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(frmAutodial::loaded(), window);
}

// --- e-mail ---------------------------------------------------------------------

class SendMail : public WindowTest {
protected:
    test::ScriptedPrompts prompts;
    // A member, so mailto URLs are captured for the whole test and the handler is released when
    // the fixture is destroyed.
    UrlRecorder mail{QStringLiteral("mailto")};
};

TEST_F(SendMail, ValidAddressOpensANewMail)
{
    fktAllSendMail(QStringLiteral("j.weiss@zeitarbeit-nord.de"));
    ASSERT_EQ(mail.urls.size(), 1);
    EXPECT_EQ(mail.urls[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.urls[0].path(), QStringLiteral("j.weiss@zeitarbeit-nord.de"));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SendMail, InvalidAddressIsRefusedAndEmptyOneIgnored)
{
    fktAllSendMail(QStringLiteral("jörg weiß@nord"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The message quotes the rejected address as given.
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("'jörg weiß@nord' ist keine gültige Emailadresse."));
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(prompts.messages[0].title, QStringLiteral("Tesk.Zy® 5.50"));

    // An empty string, Null and Empty all return without a message and without a mail.
    for (const QVariant &nothing : {QVariant(QString()), vb::Null(), vb::Empty()})
        fktAllSendMail(nothing);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(mail.urls.isEmpty());
}

#include "telefon_test.moc"
