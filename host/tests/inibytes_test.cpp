#include "host/inibytes.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zy;

// What is set reads back through QSettings as the text given, whatever it holds, in a
// line of its own or in the line of the key.
TEST(IniBytes, ValuesReadBackThroughQSettingsAsWritten)
{
    const QStringList values{QString(),
                             QStringLiteral("schlicht"),
                             QStringLiteral("ODBC;DSN=Büro"),
                             QStringLiteral("a@x, b@x"),
                             QStringLiteral("x=y"),
                             QStringLiteral(" vorn und hinten "),
                             QStringLiteral("\"Zitat\" und \\ und ;"),
                             QStringLiteral("@Variant(0)"),
                             QStringLiteral("Zeile 1\nZeile 2\tTab\r"),
                             QStringLiteral("€ und ß · 𝄞"),
                             QString(QChar(1)) + QStringLiteral("0f") + QChar(0) + QStringLiteral("a"),
                             QStringLiteral("C:\\Pfad\\Datei")};
    const QStringList keys{QStringLiteral("Sitzung/Mandant"), QStringLiteral("Sitzung/Neu"),
                           QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/ITSG/sv.net/DataDir"),
                           QStringLiteral("Daten Quelle 2/PWD"), QStringLiteral("Büro/UID")};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    for (const QString &key : keys) {
        for (const QString &value : values) {
            SCOPED_TRACE(key.toStdString() + " = " + value.toStdString());
            host::IniBytes ini("[Sitzung]\r\nMandant=1\r\n[HKEY_LOCAL_MACHINE]\r\nSOFTWARE\\ITSG\\sv.net\\DataDir=alt\r\n");
            ini.setValue(key, value);
            EXPECT_TRUE(ini.contains(key));
            QFile::remove(file);
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ini.bytes());
            f.close();
            const QSettings read(file, QSettings::IniFormat);
            EXPECT_EQ(read.status(), QSettings::NoError);
            EXPECT_EQ(read.value(key).toString(), value);
            EXPECT_EQ(read.value(QStringLiteral("Sitzung/Mandant")).toString(),
                      key == QLatin1String("Sitzung/Mandant") ? value : QStringLiteral("1"));
        }
    }
}

// Lines it does not set stay byte for byte: their encoding, line ends, comments, a
// value over two lines, a ";" QSettings reads as a comment; a key that is new goes to
// the end of its section, a section that is new to the end of the file.
TEST(IniBytes, LinesNotSetStayByteForByte)
{
    const QByteArray before = "; Kopf \xe4\r\n"
                              "[Datenbank]\r\n"
                              "DAOConnect = ODBC;DSN=Alt ; alt\r\n"
                              "ADOConnect=\"DSN=Alt\"\r\n"
                              "\r\n"
                              "[Sitzung]\r\n"
                              "Name=M\xfcller & S\xf6hne\r\n"
                              "Text=\"zwei\r\nZeilen\"\r\n"
                              "Mandant=2\r\n"
                              "# Ende\r\n"
                              "[Psy]\r\n"
                              "0=a,b\r\n"
                              "[ZyDemo]\r\n"
                              "Driver=PostgreSQL\r\n"
                              "; Server\r\n"
                              "Host=alt\r\n"
                              "Port=5432";
    host::IniBytes ini(before);
    EXPECT_TRUE(ini.contains(QStringLiteral("Sitzung/Text")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Sitzung/Name")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Sitzung/USRIDX")));
    EXPECT_EQ(ini.bytes(), before) << "read and written unchanged";
    ini.setValue(QStringLiteral("Datenbank/DAOConnect"), QStringLiteral("ODBC;DSN=Buero"));
    ini.setValue(QStringLiteral("Sitzung/USRIDX"), QStringLiteral("3"));
    ini.setValue(QStringLiteral("Psy/26"), QStringLiteral("/daten"));
    ini.replaceGroup(QStringLiteral("ZyDemo"), {{QStringLiteral("Driver"), QStringLiteral("SQLite")},
                                                {QStringLiteral("Database"), QStringLiteral("/daten/demo.db")}});
    ini.setValue(QStringLiteral("Support/Hotline"), QStringLiteral("0800 1"));
    EXPECT_EQ(ini.bytes(), QByteArray("; Kopf \xe4\r\n"
                                      "[Datenbank]\r\n"
                                      "DAOConnect = \"ODBC;DSN=Buero\"\r\n"
                                      "ADOConnect=\"DSN=Alt\"\r\n"
                                      "\r\n"
                                      "[Sitzung]\r\n"
                                      "Name=M\xfcller & S\xf6hne\r\n"
                                      "Text=\"zwei\r\nZeilen\"\r\n"
                                      "Mandant=2\r\n"
                                      "USRIDX=3\r\n"
                                      "# Ende\r\n"
                                      "[Psy]\r\n"
                                      "0=a,b\r\n"
                                      "26=/daten\r\n"
                                      "[ZyDemo]\r\n"
                                      "Driver=SQLite\r\n"
                                      "; Server\r\n"
                                      "Database=/daten/demo.db\r\n"
                                      "\r\n"
                                      "[Support]\r\n"
                                      "Hotline=0800 1\r\n"));
    // A file with no line yet.
    host::IniBytes fresh;
    fresh.setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/ITSG/sv.net/DataDir"), QStringLiteral("/daten/sv.net"));
    EXPECT_EQ(fresh.bytes(), QByteArray("[HKEY_LOCAL_MACHINE]\nSOFTWARE\\ITSG\\sv.net\\DataDir=/daten/sv.net\n"));
}

// A file saved with a UTF-8 byte-order mark (as editors of another system do): the key
// right behind the mark is the one QSettings reads, set in its line and never added a
// second time, and the mark stays byte for byte in front.
TEST(IniBytes, AByteOrderMarkIsNoPartOfTheFirstKey)
{
    const QByteArray mark = "\xef\xbb\xbf";
    const struct {
        const char *name;
        QByteArray after; // what follows the mark
        QString key;
        QString value;
        QByteArray expected; // after the mark, once the key is set
    } cases[] = {
        {"zystart.ini, [Sitzung] zuerst", "[Sitzung]\r\nMandant=2\r\nUSRIDX=7\r\n", QStringLiteral("Sitzung/Mandant"),
         QStringLiteral("1"), "[Sitzung]\r\nMandant=1\r\nUSRIDX=7\r\n"},
        {"zystart.ini, [Datenbank] zuerst", "[Datenbank]\nDAOConnect=\"ODBC;DSN=Buero\"\n",
         QStringLiteral("Datenbank/DAOConnect"), QStringLiteral("ODBC;DSN=ZyDemo"), "[Datenbank]\nDAOConnect=\"ODBC;DSN=ZyDemo\"\n"},
        {"ein Schlüssel ohne Abschnitt", "Mandant=2\n", QStringLiteral("Mandant"), QStringLiteral("3"), "Mandant=3\n"},
        {"nur die Marke", "", QStringLiteral("ZyDemo/Driver"), QStringLiteral("SQLite"), "[ZyDemo]\nDriver=SQLite\n"},
    };
    QTemporaryDir dir;
    int files = 0;
    // A file of its own each time: QSettings keeps what it read of a path while its size and time stay.
    const auto readBack = [&](const QByteArray &bytes, const QString &key) {
        const QString file = dir.filePath(QStringLiteral("x%1.ini").arg(++files));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        return QSettings(file, QSettings::IniFormat).value(key).toString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host::IniBytes ini(mark + c.after);
        EXPECT_EQ(ini.bytes(), mark + c.after) << "read and written unchanged";
        const QString before = readBack(mark + c.after, c.key);
        EXPECT_EQ(ini.contains(c.key), !before.isEmpty()) << "found where QSettings finds it";
        ini.setValue(c.key, c.value);
        EXPECT_EQ(ini.bytes(), mark + c.expected);
        EXPECT_EQ(readBack(ini.bytes(), c.key), c.value);
    }
}
