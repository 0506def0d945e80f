/*
 * Splits an INI file's bytes into lines, each keeping its own text and line end, plus, for a
 * section header, the section name and, for a key line, the whole key and the offset where its
 * value starts. The constructor fills this list once, and every later call works on it. setValue
 * rewrites only the value part of the lines holding its key, or adds a line after the section's
 * last key, opening a new section at the end when the file has none. replaceGroup builds on
 * setValue and then drops the group's other keys. bytes joins the mark and every line unchanged,
 * using the line end counted as most common (m_end) for each added line.
 */
#include "host/inibytes.h"

#include <algorithm>

namespace zy::host {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A key or section name as QSettings reads it: "\" separates groups, %XX and %UXXXX
// stand for a character.
QString unescapedKey(const QByteArray &raw)
{
    const QString text = QString::fromUtf8(raw);
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        // "%41" takes two hex digits after the "%"; "%U00E4" takes four after "%U"; when the
        // digits are missing or not hex, the "%" is kept as a plain character.
        if (c == u'%' && i + 1 < text.size()) {
            const bool wide = text.at(i + 1) == u'U';
            const qsizetype digits = wide ? 4 : 2, from = i + (wide ? 2 : 1);
            bool ok = false;
            const uint code = from + digits <= text.size() ? text.mid(from, digits).toUInt(&ok, 16) : 0;
            if (ok) {
                out += QChar(char16_t(code));
                i = from + digits;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// A key or section name as QSettings writes it.
QByteArray escapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'
                 || c == u'.')
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A text value as QSettings writes it: in UTF-8, control characters, quotes and
// backslashes escaped, in quotes where it holds ";", "," or "=" (read otherwise as a
// comment or a list) or starts or ends with a blank; a leading "@" doubled.
QByteArray escapedValue(const QString &value)
{
    // Doubling a leading "@" keeps QSettings from taking the text for a typed value such as
    // "@Variant(...)".
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QByteArray out;
    QString plain;
    const auto flush = [&] {
        out += plain.toUtf8();
        plain.clear();
    };
    bool quotes = false;
    bool afterHex = false; // a hex digit after "\x.." or "\0" would be read as part of it
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            quotes = true;
        // After "\x1", an "a" would be read as "\x1a", so each following hex digit is itself
        // written as an escape; afterHex stays set, so "\x01ab" becomes "\x1\x61\x62".
        if (afterHex && isHexDigit(c)) {
            flush();
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        afterHex = false;
        static const struct {
            char16_t c;
            const char *escape;
        } escapes[] = {{u'\a', "\\a"}, {u'\b', "\\b"}, {u'\f', "\\f"}, {u'\n', "\\n"}, {u'\r', "\\r"},
                       {u'\t', "\\t"}, {u'\v', "\\v"}, {u'"', "\\\""}, {u'\\', "\\\\"}};
        const auto *escape = std::find_if(std::begin(escapes), std::end(escapes), [c](const auto &e) { return e.c == c; });
        if (escape != std::end(escapes)) {
            flush();
            out += escape->escape;
        } else if (c <= 0x1F) {
            flush();
            // NUL becomes "\0"; other control characters become lowercase hex without padding,
            // e.g. 0x1C gives "\x1c".
            out += c == 0 ? QByteArray("\\0") : "\\x" + QByteArray::number(c, 16);
            afterHex = true;
        } else {
            plain += qc;
        }
    }
    flush();
    // The blank check looks at the escaped bytes, so a value with a leading or trailing space is
    // quoted to keep that space.
    if (quotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

} // namespace

IniBytes::IniBytes(const QByteArray &b)
{
    qsizetype crlf = 0, lf = 0;
    QString section;
    const qsizetype n = b.size();
    qsizetype pos = 0;
    // The mark is kept apart, so that the first line's text and key start after it.
    if (b.startsWith("\xef\xbb\xbf")) {
        m_mark = b.left(3);
        pos = 3;
    }
    while (pos < n) {
        qsizetype first = pos;
        while (first < n && isBlank(b.at(first)))
            ++first;
        // A line that is blank up to the end of the file gets a lead of '\n', which makes it
        // neither a header nor a key line.
        const char lead = first < n ? b.at(first) : '\n';
        qsizetype i = first;
        qsizetype equals = -1;
        // Header and comment lines end at the first CR or LF; no quote or backslash carries them
        // on.
        if (lead == '[' || lead == ';' || lead == '#') {
            while (i < n && b.at(i) != '\n' && b.at(i) != '\r')
                ++i;
        } else {
            // As QSettings reads a line: a quoted value or a backslash may carry it over a
            // line end; an unquoted ";" starts a comment up to the line end.
            bool quoted = false, comment = false;
            for (; i < n; ++i) {
                const char c = b.at(i);
                if (c == '\n' || c == '\r') {
                    if (!quoted || comment)
                        break;
                } else if (comment) {
                } else if (c == '\\') {
                    // The backslash skips the next byte; before "\r\n" or "\n\r" it skips both, so
                    // the line goes on past that line end.
                    ++i;
                    if (i + 1 < n && ((b.at(i) == '\r' && b.at(i + 1) == '\n') || (b.at(i) == '\n' && b.at(i + 1) == '\r')))
                        ++i;
                } else if (c == '"') {
                    quoted = !quoted;
                } else if (c == '=' && !quoted && equals < 0) {
                    equals = i;
                } else if (c == ';' && !quoted) {
                    comment = true;
                }
            }
            // A backslash as the last byte moves i one past n.
            i = std::min(i, n);
        }
        Line line;
        line.text = b.mid(pos, i - pos);
        qsizetype end = i;
        // Only "\r\n" and "\n" are counted towards m_end; a lone "\r" still ends the line but
        // counts as neither.
        if (end < n && b.at(end) == '\r') {
            ++end;
            if (end < n && b.at(end) == '\n') {
                ++end;
                ++crlf;
            }
        } else if (end < n && b.at(end) == '\n') {
            ++end;
            ++lf;
        }
        line.end = b.mid(i, end - i);
        if (lead == '[') {
            // Without a closing "]", the name runs to the line end.
            const qsizetype close = line.text.indexOf(']', first - pos);
            const QByteArray name = line.text.mid(first - pos + 1, close < 0 ? -1 : close - (first - pos) - 1).trimmed();
            // "[General]" is the top-level group, as in QSettings, so its keys get no prefix;
            // "[%General]" names a real group called "General".
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1));
            else
                section = unescapedKey(name);
            line.header = true;
            line.section = section;
        } else if (equals >= 0) {
            const QByteArray key = b.mid(first, equals - first).trimmed();
            // A line such as "=x" has no key; it keeps its text and is never matched.
            if (!key.isEmpty()) {
                line.key = section.isEmpty() ? unescapedKey(key) : section + u'/' + unescapedKey(key);
                qsizetype value = equals + 1;
                while (value < i && isBlank(b.at(value)))
                    ++value;
                // valueAt is relative to the line start, so setValue keeps the key, the "=" and
                // the blanks before the value as they are.
                line.valueAt = value - pos;
            }
        }
        m_lines.append(line);
        pos = end;
    }
    // With a tie, including an empty file, new lines end in "\n".
    m_end = crlf > lf ? QByteArray("\r\n") : QByteArray("\n");
}

bool IniBytes::contains(const QString &key) const
{
    return std::any_of(m_lines.cbegin(), m_lines.cend(), [&key](const Line &l) { return l.key == key; });
}

qsizetype IniBytes::insertionPoint(const QString &section) const
{
    // After the last key of the section (its last occurrence), else after its header.
    qsizetype at = section.isEmpty() ? 0 : -1;
    QString current;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        if (l.header) {
            current = l.section;
            if (current == section)
                at = i + 1;
        } else if (!l.key.isEmpty() && current == section) {
            at = i + 1;
        }
    }
    return at;
}

void IniBytes::setValue(const QString &key, const QString &value)
{
    const QByteArray text = escapedValue(value);
    bool found = false;
    for (Line &l : m_lines) {
        if (l.key == key) {
            // Every line with the key is rewritten, duplicates as well, and bytes after the old
            // value on that line are dropped.
            l.text = l.text.left(l.valueAt) + text;
            found = true;
        }
    }
    if (found)
        return;
    // Only the part before the first "/" is the section: "A/B/C" goes under "[A]" as the line
    // "B\C=".
    const qsizetype slash = key.indexOf(u'/');
    const QString section = slash < 0 ? QString() : key.left(slash);
    Line line;
    line.text = escapedKey(slash < 0 ? key : key.mid(slash + 1)) + '=';
    line.valueAt = line.text.size();
    line.text += text;
    line.end = m_end;
    line.key = key;
    qsizetype at = insertionPoint(section);
    if (at < 0) {
        // A section of its own at the end, after a blank line.
        if (!m_lines.isEmpty() && m_lines.last().end.isEmpty())
            m_lines.last().end = m_end;
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            m_lines.append(Line{QByteArray(), m_end, QString(), QString(), 0, false});
        m_lines.append(Line{'[' + escapedKey(section) + ']', m_end, section, QString(), 0, true});
        at = m_lines.size();
    } else if (at > 0 && m_lines.at(at - 1).end.isEmpty()) {
        m_lines[at - 1].end = m_end;
    }
    m_lines.insert(at, line);
}

void IniBytes::replaceGroup(const QString &group, const QList<QPair<QString, QString>> &pairs)
{
    QStringList keep;
    for (const auto &[key, value] : pairs) {
        // Existing keys are set in their lines, so that they keep their place; only the ones left
        // over are removed afterwards.
        setValue(group + u'/' + key, value);
        keep << group + u'/' + key;
    }
    const QString below = group + u'/';
    // Keys in subgroups below the group ("group/sub/x") are removed as well, unless pairs names
    // them.
    m_lines.removeIf([&](const Line &l) { return l.key.startsWith(below) && !keep.contains(l.key); });
}

QByteArray IniBytes::bytes() const
{
    QByteArray out = m_mark;
    for (const Line &l : m_lines)
        out += l.text + l.end;
    return out;
}

} // namespace zy::host
