#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zy::host {

// An INI file as its bytes, edited line by line: a value set replaces only the lines of
// its key, a key that is new goes to the end of its section, and every other line stays
// byte for byte (its encoding, Latin-1 too, its line end, comments, values that QSettings
// would read otherwise). Keys are named as QSettings names them ("Sitzung/USRIDX",
// "HKEY_LOCAL_MACHINE/SOFTWARE/ITSG/sv.net/DataDir"), and a value written here reads back
// through QSettings as the text given. A UTF-8 byte-order mark at the start (as editors of
// another system save a file) is no part of the first line, as QSettings reads it, and stays.
class IniBytes {
public:
    explicit IniBytes(const QByteArray &bytes = QByteArray());

    bool contains(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    // The keys of `group` become exactly `pairs` (key below the group, value), each set in
    // its line or added; a key of the group not among them goes.
    void replaceGroup(const QString &group, const QList<QPair<QString, QString>> &pairs);

    QByteArray bytes() const;

private:
    struct Line {
        QByteArray text;  // without the line end
        QByteArray end;   // "\r\n", "\n", "\r" or empty at the end of the file
        QString section;  // of a section header; empty for other lines
        QString key;      // the whole key of a key line ("Sitzung/Mandant"); empty for other lines
        qsizetype valueAt = 0; // where the value starts in `text`
        bool header = false;
    };
    qsizetype insertionPoint(const QString &section) const;

    QList<Line> m_lines;
    QByteArray m_end; // the line end most lines of the file have
    QByteArray m_mark; // the byte-order mark the file starts with, if any
};

} // namespace zy::host
