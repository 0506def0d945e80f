#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zy {

// What a typed date text reads as, the whole text with nothing taken from today: a day,
// empty (no text), or refused (a text that is no date). A refused text is never an empty
// day: whatever stores a day stops on it.
class ZY_EXPORT DateReading {
public:
    DateReading() = default; // empty
    static DateReading read(const QString &text);
    // A date held already (invalid for none): a day or empty.
    static DateReading of(const std::optional<QDate> &day);

    bool isDay() const { return m_kind == Kind::Day; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isRefused() const { return m_kind == Kind::Refused; }
    // The day to store: the date, or nullopt when empty. A refused text has no day to
    // store: asked for it, this throws std::logic_error.
    std::optional<QDate> day() const;
    // The text read (trimmed): what a refusal names.
    QString text() const { return m_text; }
    // Reads as this very day; as nothing for an invalid date or nullopt.
    bool operator==(const QDate &date) const { return date.isValid() ? isDay() && m_date == date : isEmpty(); }
    bool operator==(const std::optional<QDate> &day) const { return *this == day.value_or(QDate()); }

private:
    enum class Kind { Empty, Day, Refused };
    Kind m_kind = Kind::Empty;
    QDate m_date;
    QString m_text;
};

} // namespace zy
