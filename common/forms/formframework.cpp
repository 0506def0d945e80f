#include "common/forms/formframework.h"

#include "common/forms/griddatacontrol.h"
#include "common/forms/periods.h"
#include "common/forms/rowdatacontrol.h"
#include "common/modules.h"
#include "common/session.h"
#include "database/db.h"
#include "database/schema/schema.h"
#include "platform/locale.h"
#include "platform/numberrule.h"
#include "platform/prompt.h"
#include "platform/settings.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/vberror.h"
#include "platform/widgets/binding.h"
#include "platform/widgets/zycheckbox.h"
#include "platform/widgets/zycombobox.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zytextbox.h"
#include "services/zybas3/misc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <cmath>
#include <functional>

namespace zy {

namespace {

using widgets::ZyCheckBox;
using widgets::ZyComboBox;
using widgets::ZyDatePicker;
using widgets::ZyMultiColumnCombo;
using widgets::ZyMultiLineTextBox;

const QString kNull = QStringLiteral("NULL");

enum class Kind {
    Untagged, Text, Combo, Float, Integer, Prozent, Date, DateP, Check, ComboID, MLCombo1, MLCombo2, Blob, AutoDB, NoDB
};

Kind kindOf(const QWidget *w)
{
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("DBText"), Kind::Text},         {QStringLiteral("DBCombo"), Kind::Combo},
        {QStringLiteral("DBFloat"), Kind::Float},       {QStringLiteral("DBInteger"), Kind::Integer},
        {QStringLiteral("DBProzent"), Kind::Prozent},   {QStringLiteral("DBDate"), Kind::Date},
        {QStringLiteral("DBDateP"), Kind::DateP},       {QStringLiteral("DBCheck"), Kind::Check},
        {QStringLiteral("DBComboID"), Kind::ComboID},   {QStringLiteral("DBMLCombo1"), Kind::MLCombo1},
        {QStringLiteral("DBMLCombo2"), Kind::MLCombo2}, {QStringLiteral("DBBlob"), Kind::Blob},
        {QStringLiteral("AutoDB"), Kind::AutoDB},       {QStringLiteral("NODB"), Kind::NoDB},
    };
    return kinds.value(widgets::controlTag(w), Kind::Untagged);
}

// Type tags that bind a control to a column.
bool isBound(Kind k) { return k != Kind::Untagged && k != Kind::AutoDB && k != Kind::NoDB; }

// --- the controls' properties, read and written by kind ------------------------------

[[noreturn]] void unsupported()
{
    throw VbError(438, QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht"));
}

QString textOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *m = qobject_cast<ZyMultiLineTextBox *>(w))
        return m->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *c = qobject_cast<ZyComboBox *>(w))
        return c->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    unsupported();
}

void setTextOf(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *m = qobject_cast<ZyMultiLineTextBox *>(w))
        m->setText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(text);
    else if (auto *z = qobject_cast<ZyComboBox *>(w))
        z->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else
        unsupported();
}

int listIndexOf(QWidget *w)
{
    if (auto *c = qobject_cast<ZyComboBox *>(w))
        return c->listIndex();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentIndex();
    unsupported();
}

int listCountOf(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->count();
    unsupported();
}

void setListIndexOf(QWidget *w, int index)
{
    if (auto *z = qobject_cast<ZyComboBox *>(w))
        z->setListIndex(index);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setCurrentIndex(index);
    else
        unsupported();
}

ZyMultiColumnCombo *multiColumn(QWidget *w)
{
    if (auto *c = qobject_cast<ZyMultiColumnCombo *>(w))
        return c;
    unsupported();
}

DateReading dateOf(QWidget *w)
{
    if (auto *p = qobject_cast<ZyDatePicker *>(w))
        return p->currentDate();
    if (auto *d = qobject_cast<QDateEdit *>(w))
        return DateReading::of(d->date());
    unsupported();
}

void setDateOf(QWidget *w, const std::optional<QDate> &date)
{
    if (auto *p = qobject_cast<ZyDatePicker *>(w))
        p->setCurrentDate(date);
    else if (auto *d = qobject_cast<QDateEdit *>(w))
        d->setDate(date.value_or(d->minimumDate()));
    else
        unsupported();
}

int checkValueOf(QWidget *w)
{
    if (auto *c = qobject_cast<ZyCheckBox *>(w))
        return c->value();
    if (auto *c = qobject_cast<QCheckBox *>(w))
        return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
    unsupported();
}

void setCheckValueOf(QWidget *w, int value)
{
    if (auto *z = qobject_cast<ZyCheckBox *>(w))
        z->setValue(value);
    else if (auto *c = qobject_cast<QCheckBox *>(w))
        c->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
    else
        unsupported();
}

// Enabled is the control's own flag, as the controls of the classic windows had it.
bool enabledOf(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

bool lockedOf(const QWidget *w)
{
    const QVariant locked = w->property("Locked");
    if (locked.isValid())
        return locked.toBool();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return p->isReadOnly();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->isReadOnly();
    return false;
}

// --- values of the record ----------------------------------------------------------

// The columns of one row by name without case, looked up once per row rather than once
// per control; the first of two equal names wins.
class RowIndex {
public:
    explicit RowIndex(const QSqlRecord &row) : m_row(row)
    {
        m_index.reserve(row.count());
        for (int i = row.count() - 1; i >= 0; --i)
            m_index.insert(row.fieldName(i).toCaseFolded(), i);
    }
    int find(const QString &name) const { return m_index.value(name.toCaseFolded(), -1); }
    const QSqlRecord &row() const { return m_row; }

private:
    const QSqlRecord &m_row;
    QHash<QString, int> m_index;
};

bool isNullValue(const QVariant &v) { return !v.isValid() || vb::isNull(v); }

QVariant columnValue(const QSqlRecord &row, int index)
{
    return row.isNull(index) ? vb::Null() : row.value(index);
}

QString asText(const QVariant &v) { return isNullValue(v) ? QString() : vb::toString(v); }

bool isNumberType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// A stored value as a number; nullopt for Null and for text that is no number.
std::optional<double> asNumber(const QVariant &v)
{
    if (isNullValue(v))
        return std::nullopt;
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumberType(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray)
        return vb::parseNumber(v.toString());
    return std::nullopt;
}

// A value as a date: a date, or a text in one of the forms of the SQL date text.
std::optional<QDate> asDate(const QVariant &v)
{
    if (isNullValue(v))
        return std::nullopt;
    const QString sqlDate = bas3::Misc::instance().fktAllDateString(v);
    if (sqlDate.size() < 12)
        return std::nullopt;
    const QDate d = QDate::fromString(sqlDate.mid(1, 10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Numbers are compared in the fifteen significant digits that their text shows, so
// that 12,34 % read back from the window equals the 0.1234 it was filled from.
bool sameNumber(double a, double b)
{
    return a == b || QString::number(a, 'g', 15) == QString::number(b, 'g', 15);
}

// Key values of a list row against the record: numbers as numbers, dates as dates,
// anything else as text.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNullValue(a) || isNullValue(b))
        return false;
    const auto na = asNumber(a), nb = asNumber(b);
    if (na && nb)
        return sameNumber(*na, *nb);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if (ta == QMetaType::QDate || ta == QMetaType::QDateTime || tb == QMetaType::QDate || tb == QMetaType::QDateTime) {
        const auto da = asDate(a), db = asDate(b);
        return da && db && *da == *db;
    }
    return asText(a) == asText(b);
}

// The rule a typed figure of a bound field breaks, in the words its refusal gives: the
// field's own, or (the figure beyond what its column holds) the two together; nullopt
// when the figure is taken. A percentage field's figure is a hundred times what its
// column stores.
std::optional<NumberRule> brokenRule(const NumberRule &own, const QString &column, bool percent, double figure)
{
    std::optional<NumberRule> holds = schema::columnRuleByName(column);
    if (holds && percent) {
        if (holds->minimum)
            *holds->minimum *= 100;
        if (holds->maximum)
            *holds->maximum *= 100;
        holds->whole = false;
    }
    const NumberRule rule = own.within(holds);
    if (rule.takes(figure))
        return std::nullopt;
    return own.takes(figure) ? rule : own;
}

QString hotlineLine()
{
    return QStringLiteral("Bitte wenden Sie sich an die Hersteller-Hotline: ")
        + InstallationSettings::value(QStringLiteral("Support/Hotline"));
}

QString describe(const std::exception &e)
{
    if (auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->message();
    if (auto *v = dynamic_cast<const VbError *>(&e))
        return v->description();
    return QString::fromUtf8(e.what());
}

QWidget *findControl(QWidget *form, const QString &name)
{
    const auto children = form->findChildren<QWidget *>();
    for (QWidget *w : children)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

QString withoutSemicolon(const QString &sql)
{
    QString s = sql.trimmed();
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

// --- filling ------------------------------------------------------------------------

QString floatText(const QVariant &v)
{
    if (isNullValue(v))
        return QString();
    const auto n = asNumber(v);
    if (!n)
        return asText(v);
    return germanLocale().toString(*n, 'f', 2);
}

QString percentText(const QVariant &v)
{
    if (isNullValue(v))
        return QString();
    const auto n = asNumber(v);
    if (!n)
        return asText(v);
    return vb::toString(QVariant(*n * 100.0)) + QStringLiteral(" %");
}

QString dateControlText(const QVariant &v)
{
    if (isNullValue(v))
        return QString();
    if (const auto d = asDate(v))
        return d->toString(QStringLiteral("dd.MM.yyyy"));
    return asText(v);
}

void fillMultiColumn1(QWidget *w, const QVariant &value, QWidget *form)
{
    ZyMultiColumnCombo *combo = multiColumn(w);
    if (!isNullValue(value)) {
        const QList<widgets::ZyListCell> cells = combo->findItem(asText(value));
        for (const widgets::ZyListCell &cell : cells) {
            if (cell.column == combo->helpContextID()) {
                combo->setListIndex(cell.row - 1);
                break;
            }
        }
    }
    // The nationality list also names the chosen state's number and code.
    if (w->objectName().compare(QStringLiteral("staat"), Qt::CaseInsensitive) == 0) {
        const int row = combo->listIndex();
        if (QWidget *number = findControl(form, QStringLiteral("staat1")))
            setTextOf(number, row >= 0 ? combo->listItemText(row, 3) : QString());
        if (QWidget *code = findControl(form, QStringLiteral("staat_st")))
            setTextOf(code, row >= 0 ? combo->listItemText(row, 4) : QString());
    }
}

// The two key columns of a "DBMLCombo2" list name the record's columns.
struct KeyColumns {
    int columns = 0;
    int first = -1;
    int second = -1;
};

KeyColumns keyColumns(ZyMultiColumnCombo *combo, const RowIndex &row)
{
    KeyColumns k;
    k.columns = combo->columns();
    if (k.columns < 2)
        return k;
    k.first = row.find(combo->columnHeaderCaption(k.columns - 1));
    k.second = row.find(combo->columnHeaderCaption(k.columns));
    return k;
}

void fillMultiColumn2(ZyMultiColumnCombo *combo, const KeyColumns &keys, const QSqlRecord &row)
{
    const QVariant a = columnValue(row, keys.first);
    const QVariant b = columnValue(row, keys.second);
    for (int i = 0; i < combo->listCount(); ++i) {
        if (sameValue(combo->listItemData(i, keys.columns - 1), a)
            && sameValue(combo->listItemData(i, keys.columns), b)) {
            combo->setListIndex(i);
            return;
        }
    }
}

// A list position stored for a "DBComboID" control, as the fill shows it: -1 for Null;
// nullopt for a position outside the list, which the fill refuses.
std::optional<int> listPosition(QWidget *w, const QVariant &value)
{
    if (isNullValue(value))
        return -1;
    const qint32 position = vb::toLong(value);
    if (position < -1 || position >= listCountOf(w))
        return std::nullopt;
    return position;
}

void clearControl(QWidget *w, Kind kind);

// Every control starts empty before it takes its column: a value that the control
// cannot show leaves it empty, never showing what an earlier record put there.
void fillControl(QWidget *w, Kind kind, const RowIndex &record, QWidget *form)
{
    const QSqlRecord &row = record.row();
    if (kind == Kind::MLCombo2) {
        ZyMultiColumnCombo *combo = multiColumn(w);
        const KeyColumns keys = keyColumns(combo, record);
        if (keys.first >= 0 && keys.second >= 0) {
            combo->setListIndex(-1);
            fillMultiColumn2(combo, keys, row);
        }
        return;
    }
    const int index = record.find(w->objectName());
    if (index < 0)
        return;
    clearControl(w, kind);
    const QVariant value = columnValue(row, index);
    switch (kind) {
    case Kind::Text:
    case Kind::Combo:
    case Kind::Integer:
    case Kind::Blob:
        setTextOf(w, asText(value));
        break;
    case Kind::Float:
        setTextOf(w, floatText(value));
        break;
    case Kind::Prozent:
        setTextOf(w, percentText(value));
        break;
    case Kind::Date:
        setTextOf(w, dateControlText(value));
        break;
    case Kind::DateP:
        setDateOf(w, asDate(value));
        break;
    case Kind::Check: {
        const auto n = asNumber(value);
        setCheckValueOf(w, isNullValue(value) || (n && *n == 0) ? 0 : 1);
        break;
    }
    case Kind::ComboID: {
        const std::optional<int> position = listPosition(w, value);
        if (!position)
            throw VbError(380, QStringLiteral("Ungültiger Eigenschaftswert"));
        setListIndexOf(w, *position);
        break;
    }
    case Kind::MLCombo1:
        fillMultiColumn1(w, value, form);
        break;
    default:
        break;
    }
}

// --- comparing ----------------------------------------------------------------------

class Collector {
public:
    FormChanges changes;
    bool changed = false;
    int step = 201;
    QString field;
    QStringList invalid;
    // The fields among `invalid` whose number breaks their rule, with that number.
    QHash<QString, std::pair<double, NumberRule>> broken;

    // The values the fill read for the control in hand.
    QHash<QString, QVariant> loaded;

    void add(const QString &column, const QVariant &value, const QString &literal)
    {
        const auto at = loaded.constFind(column.toCaseFolded());
        changes.items.append(FormChange{column, value, literal,
                                        at == loaded.cend() ? std::nullopt : std::optional<QVariant>(*at)});
        changed = true;
    }
    void addNull(const QString &column) { add(column, vb::Null(), kNull); }
    void addText(const QString &column, const QString &text) { add(column, text, quoteSqlText(text)); }
    void addDate(const QString &column, const QDate &date)
    {
        add(column, date, bas3::Misc::instance().fktAllDateString(date));
    }

    void compare(QWidget *w, Kind kind, const RowIndex &row);

private:
    void compareText(QWidget *w, const QString &name, const QVariant &stored);
    void compareNumber(QWidget *w, const QString &name, const QVariant &stored, bool percent);
    void compareComboId(QWidget *w, const QString &name, const QVariant &stored);
    void compareMultiColumn1(QWidget *w, const QString &name, const QVariant &stored);
    void compareMultiColumn2(QWidget *w, const RowIndex &row);
    void compareDatePicker(QWidget *w, const QString &name, const QVariant &stored);
    void compareDateText(QWidget *w, const QString &name, const QVariant &stored);
    void compareCheck(QWidget *w, const QString &name, const QVariant &stored);
    void compareBlob(QWidget *w, const QVariant &stored);
};

// What a control shows, as one value: its text, list position, date or tick.
QVariant displayOf(QWidget *w, Kind kind)
{
    switch (kind) {
    case Kind::ComboID:
    case Kind::MLCombo1:
    case Kind::MLCombo2: return listIndexOf(w);
    case Kind::DateP: {
        // A text that is no date shows as itself, never as an empty date.
        const DateReading d = dateOf(w);
        return d.isRefused() ? QVariant(d.text()) : QVariant(d.day().value_or(QDate()));
    }
    case Kind::Check: return checkValueOf(w);
    default: return textOf(w);
    }
}

// What a control showed when its record was loaded, and the values of its columns as the
// fill read them (by the column's case-folded name): a save writes a column only while it
// still holds that value.
struct Shown {
    QVariant display;
    QHash<QString, QVariant> stored;
};

// The controls' Shown; a control leaves the table when it is destroyed.
QHash<const QObject *, Shown> &shownAtLoad()
{
    static QHash<const QObject *, Shown> shown;
    return shown;
}

Shown &shownOf(QWidget *w)
{
    QHash<const QObject *, Shown> &shown = shownAtLoad();
    if (!shown.contains(w))
        QObject::connect(w, &QObject::destroyed, [](QObject *gone) { shownAtLoad().remove(gone); });
    return shown[w];
}

void markShown(QWidget *w, Kind kind) { shownOf(w).display = displayOf(w, kind); }

// The fill's row: its values of the control's columns are what a save holds them to.
void markFilled(QWidget *w, const QHash<QString, QVariant> &stored) { shownOf(w).stored = stored; }

void forgetShown(QWidget *w)
{
    const auto it = shownAtLoad().find(w);
    if (it != shownAtLoad().end())
        *it = Shown{};
}

// Untouched since the record was shown: whatever the window made of the record (a
// rounded figure, a Null flag unticked, a pay field the load computed) is not an edit.
bool untouchedSinceLoad(QWidget *w, Kind kind)
{
    const QVariant shown = shownAtLoad().value(w).display;
    return shown.isValid() && shown == displayOf(w, kind);
}

// A control that still shows what the fill made of the stored value is unchanged, even
// where that display is rounded (0.275 shown "0,28"), cut (a date-time shown as a date)
// or empty (a list position the list does not have, a Null flag shown unticked).
bool showsStored(QWidget *w, Kind kind, const QVariant &stored)
{
    switch (kind) {
    case Kind::Float: return textOf(w) == floatText(stored);
    case Kind::Integer: return textOf(w) == asText(stored);
    case Kind::Prozent: return textOf(w) == percentText(stored);
    case Kind::Date: return textOf(w) == dateControlText(stored);
    case Kind::ComboID: return !listPosition(w, stored) && listIndexOf(w) == -1;
    case Kind::Check: return isNullValue(stored) && checkValueOf(w) == 0;
    default: return false;
    }
}

void Collector::compare(QWidget *w, Kind kind, const RowIndex &record)
{
    if (!enabledOf(w))
        return;
    if (kind != Kind::Check && lockedOf(w))
        return;
    loaded = shownAtLoad().value(w).stored;
    if (kind == Kind::MLCombo2) {
        if (!untouchedSinceLoad(w, kind))
            compareMultiColumn2(w, record);
        return;
    }
    const QString name = w->objectName();
    const int index = record.find(name);
    if (index < 0)
        return;
    if (untouchedSinceLoad(w, kind))
        return;
    const QVariant stored = columnValue(record.row(), index);
    if (showsStored(w, kind, stored))
        return;
    switch (kind) {
    case Kind::Text:
    case Kind::Combo: compareText(w, name, stored); break;
    case Kind::Float:
    case Kind::Integer: compareNumber(w, name, stored, false); break;
    case Kind::Prozent: compareNumber(w, name, stored, true); break;
    case Kind::ComboID: compareComboId(w, name, stored); break;
    case Kind::MLCombo1: compareMultiColumn1(w, name, stored); break;
    case Kind::DateP: compareDatePicker(w, name, stored); break;
    case Kind::Date: compareDateText(w, name, stored); break;
    case Kind::Check: compareCheck(w, name, stored); break;
    case Kind::Blob: compareBlob(w, stored); break;
    default: break;
    }
}

void Collector::compareText(QWidget *w, const QString &name, const QVariant &stored)
{
    step = 202;
    const QString t = textOf(w);
    step = 203;
    // A text column that holds a number (the day of a standing advance) takes what its rule takes.
    if (hasNumberRule(w) && !t.trimmed().isEmpty()) {
        const std::optional<double> n = typedNumber(t.trimmed());
        if (!n) {
            invalid << name;
            return;
        }
        if (const std::optional<NumberRule> breaks = brokenRule(numberRuleOf(w), name, false, *n)) {
            invalid << name;
            broken.insert(name, {*n, *breaks});
            return;
        }
    }
    if (t.isEmpty()) {
        step = 204;
        if (!isNullValue(stored))
            addNull(name);
    } else if (isNullValue(stored)) {
        step = 205;
        addText(name, t);
    } else {
        step = 206;
        if (t != asText(stored)) {
            step = 207;
            addText(name, t);
        }
    }
    step = 209;
}

// The figure a number field shows, as typed (a percentage without its sign); nothing when
// it is empty or no number.
std::optional<double> numberShown(QWidget *w)
{
    QString raw = textOf(w);
    if (kindOf(w) == Kind::Prozent)
        raw.remove(QLatin1Char('%'));
    // Blanks and signs such as "€" go; digits, separators, "/", letters and every dash and
    // minus sign stay: "2o5" is no number and is refused, not read as 25, and "−50" is -50
    // (a dash that is no minus sign is refused), never 50.
    static const QRegularExpression other(QStringLiteral("[^\\p{L}\\p{Pd}\\x{2212}0-9/.,]"));
    return typedNumber(raw.remove(other));
}

void Collector::compareNumber(QWidget *w, const QString &name, const QVariant &stored, bool percent)
{
    const int base = percent ? 225 : 217;
    step = base;
    QString raw = textOf(w);
    if (percent)
        raw.remove(QLatin1Char('%'));
    step = base + 1;
    if (const auto typed = numberShown(w)) {
        // The rule of the field, on the figure as typed; a "DBInteger" field takes whole numbers.
        NumberRule rule = numberRuleOf(w);
        if (kindOf(w) == Kind::Integer)
            rule = rule.andWhole();
        if (const std::optional<NumberRule> breaks = brokenRule(rule, name, percent, *typed)) {
            invalid << name;
            broken.insert(name, {*typed, *breaks});
            step = base + 7;
            return;
        }
        const double value = percent ? *typed / 100.0 : *typed;
        step = base + 2;
        const auto current = asNumber(stored);
        if (isNullValue(stored) || !current || !sameNumber(value, *current)) {
            step = base + 3;
            add(name, value, util::sqlNumber(value));
        }
    } else if (raw.trimmed().isEmpty()) {
        step = base + 4;
        if (!isNullValue(stored))
            addNull(name);
    } else {
        step = base + 5;
        invalid << name; // neither empty nor a number: the stored value stays
    }
    step = base + 7;
}

void Collector::compareComboId(QWidget *w, const QString &name, const QVariant &stored)
{
    step = 233;
    const int i = listIndexOf(w);
    step = 234;
    if (i == -1) {
        step = 235;
        if (!isNullValue(stored))
            addNull(name);
    } else {
        step = 236;
        const auto current = asNumber(stored);
        if (isNullValue(stored) || !current || *current != i) {
            step = 237;
            add(name, i, QString::number(i));
        }
    }
    step = 239;
}

void Collector::compareMultiColumn1(QWidget *w, const QString &name, const QVariant &stored)
{
    step = 240;
    ZyMultiColumnCombo *combo = multiColumn(w);
    const int row = combo->listIndex();
    if (row < 0)
        return;
    step = 241;
    const QString k = combo->listItemText(row, combo->helpContextID());
    const bool storedNull = isNullValue(stored);
    if (const auto number = vb::parseNumber(k)) {
        step = 242;
        // The key goes in as a whole number where it is one.
        bool whole = false;
        const qlonglong asLong = k.trimmed().toLongLong(&whole);
        const QVariant value = whole ? QVariant(asLong) : QVariant(*number);
        if (*number == -1) {
            step = 243;
            if (!storedNull)
                addNull(name);
        } else if (storedNull) {
            step = 244;
            add(name, value, k);
        } else {
            step = 245;
            const auto current = asNumber(stored);
            if (!current || std::nearbyint(*number) != std::nearbyint(*current)) {
                step = 246;
                add(name, value, k);
            }
        }
    } else {
        // A key that is no number is written as a text.
        step = 247;
        if (storedNull) {
            step = 248;
            addText(name, k);
        } else if (k != asText(stored)) {
            step = 249;
            addText(name, k);
        }
    }
    step = 250;
}

// A key value of a list row: bound as it is, written as its SQL text.
std::pair<QVariant, QString> keyValue(const QVariant &v)
{
    if (isNullValue(v))
        return {vb::Null(), kNull};
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return {v, quoteSqlText(v.toString())};
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return {v.toDate(), bas3::Misc::instance().fktAllDateString(v)};
    case QMetaType::Double:
    case QMetaType::Float:
        return {v.toDouble(), util::sqlNumber(v.toDouble())};
    case QMetaType::Bool:
        return {v.toBool() ? 1 : 0, v.toBool() ? QStringLiteral("1") : QStringLiteral("0")};
    default:
        if (isNumberType(v))
            return {v.toLongLong(), QString::number(v.toLongLong())};
        return {v.toString(), quoteSqlText(v.toString())};
    }
}

void Collector::compareMultiColumn2(QWidget *w, const RowIndex &record)
{
    step = 251;
    ZyMultiColumnCombo *combo = multiColumn(w);
    const KeyColumns keys = keyColumns(combo, record);
    const QSqlRecord &row = record.row();
    if (keys.first < 0 || keys.second < 0)
        return;
    step = 252;
    const int selected = combo->listIndex();
    if (selected < 0)
        return;
    step = 253;
    const QVariant a = combo->listItemData(selected, keys.columns - 1);
    const QVariant b = combo->listItemData(selected, keys.columns);
    const QVariant storedA = columnValue(row, keys.first);
    const QVariant storedB = columnValue(row, keys.second);
    step = 254;
    const bool differs = (!isNullValue(a) && isNullValue(storedA)) || (!isNullValue(b) && isNullValue(storedB))
        || (!isNullValue(a) && !isNullValue(storedA) && !sameValue(a, storedA))
        || (!isNullValue(b) && !isNullValue(storedB) && !sameValue(b, storedB));
    if (differs) {
        step = 255;
        // A row whose key is Null writes NULL for it: the pair goes in as the row holds it.
        const auto [valueA, literalA] = keyValue(a);
        add(combo->columnHeaderCaption(keys.columns - 1), valueA, literalA);
        step = 256;
        const auto [valueB, literalB] = keyValue(b);
        add(combo->columnHeaderCaption(keys.columns), valueB, literalB);
    }
    step = 260;
}

void Collector::compareDatePicker(QWidget *w, const QString &name, const QVariant &stored)
{
    step = 261;
    const DateReading read = dateOf(w);
    if (read.isRefused()) {
        invalid << name; // a typed text that is no date: the stored value stays
        return;
    }
    const std::optional<QDate> d = read.day();
    step = 262;
    if (d) {
        step = 263;
        if (isNullValue(stored) || asDate(stored) != d) {
            step = 264;
            addDate(name, *d);
        }
    } else if (!isNullValue(stored)) {
        step = 265;
        addNull(name);
    }
    step = 269;
}

void Collector::compareDateText(QWidget *w, const QString &name, const QVariant &stored)
{
    step = 270;
    const QString t = textOf(w).trimmed();
    step = 271;
    const std::optional<QDate> typed = typedDate(t);
    const QString sqlDate = bas3::Misc::instance().fktAllDateString(typed ? QVariant(*typed) : QVariant(t));
    if (!sqlDate.isEmpty()) {
        step = 272;
        const QDate d = QDate::fromString(sqlDate.mid(1, 10), Qt::ISODate);
        // A stored "U" (or any text that is no date) differs from every date.
        if (isNullValue(stored) || asDate(stored) != d) {
            step = 273;
            add(name, d, sqlDate);
        }
    } else if (t.isEmpty()) {
        step = 274;
        if (!isNullValue(stored))
            addNull(name);
    } else if (t.compare(QStringLiteral("U"), Qt::CaseInsensitive) == 0) {
        step = 276;
        if (isNullValue(stored) || asText(stored).trimmed().compare(QStringLiteral("U"), Qt::CaseInsensitive) != 0) {
            step = 277;
            add(name, QStringLiteral("U"), QStringLiteral("'U'"));
        }
    } else {
        step = 279;
        invalid << name; // neither a date, "U" nor empty: the stored value stays
    }
    step = 281;
}

void Collector::compareCheck(QWidget *w, const QString &name, const QVariant &stored)
{
    step = 210;
    const int v = checkValueOf(w);
    step = 211;
    const auto current = asNumber(stored);
    const bool storedNull = isNullValue(stored);
    const bool storedZero = !storedNull && current && *current == 0;
    if (v == 0) {
        step = 212;
        if (storedNull || !storedZero)
            add(name, 0, QStringLiteral("0"));
    } else {
        step = 213;
        if (storedNull || storedZero)
            add(name, 1, QStringLiteral("1"));
    }
    step = 216;
}

void Collector::compareBlob(QWidget *w, const QVariant &stored)
{
    step = 282;
    const QString t = textOf(w);
    step = 283;
    const QString current = asText(stored);
    const qsizetype size = isNullValue(stored) ? 0 : current.size();
    if ((t.isEmpty() && size > 0) || (!t.isEmpty() && size < 1) || (!isNullValue(stored) && t != current)) {
        step = 284;
        changed = true;
    }
    step = 288;
}

void loadFailed(const QString &description, const QString &statement)
{
    Prompt::message(QStringLiteral("FEHLER in fktAllFormLoad: ") + kCr + description + kCr + statement + kCr
                        + hotlineLine(),
                    MsgIcon::Warning);
}

// The caption the user reads for a control (fieldCaption), else its name.
QString captionOf(QWidget *form, const QString &control)
{
    const auto controls = form->findChildren<QWidget *>(control);
    for (const QWidget *w : controls)
        if (const QString caption = widgets::fieldCaption(w); !caption.isEmpty())
            return caption;
    return control;
}

// What the clerk typed into a control, as it stands.
QString typedTextOf(QWidget *w)
{
    if (auto *p = qobject_cast<ZyDatePicker *>(w))
        return p->text();
    try {
        return textOf(w);
    } catch (const std::exception &) {
        return {};
    }
}

// One line per field the collector refused, naming the field by its caption: the rule it
// breaks, or the text that is no value of its kind.
QStringList refusalLines(QWidget *form, const Collector &c)
{
    QStringList lines;
    for (const QString &name : std::as_const(c.invalid)) {
        const QString caption = captionOf(form, name);
        if (const auto it = c.broken.constFind(name); it != c.broken.cend()) {
            lines << numberRefusal(caption, it->first, it->second).value_or(QString());
            continue;
        }
        QWidget *w = form->findChild<QWidget *>(name);
        lines << QStringLiteral("Ungültige Eingabe im Feld '%1': „%2“.").arg(caption, w ? typedTextOf(w).trimmed() : QString());
    }
    lines.removeDuplicates();
    return lines;
}

void clearControl(QWidget *w, Kind kind)
{
    switch (kind) {
    case Kind::Text:
    case Kind::Float:
    case Kind::Integer:
    case Kind::Prozent:
    case Kind::Date:
    case Kind::Blob:
    case Kind::NoDB:
        setTextOf(w, QString());
        break;
    case Kind::Combo:
    case Kind::ComboID:
        setListIndexOf(w, -1);
        break;
    case Kind::MLCombo1:
    case Kind::MLCombo2:
        setListIndexOf(w, -1);
        // An empty text would select a row whose text is empty.
        if (!textOf(w).isEmpty())
            setTextOf(w, QString());
        break;
    case Kind::DateP:
        setDateOf(w, std::nullopt);
        break;
    case Kind::Check:
        setCheckValueOf(w, 0);
        break;
    case Kind::Untagged:
    case Kind::AutoDB:
        break;
    }
}

} // namespace

// --- the routines -------------------------------------------------------------------

QSqlRecord fktAllFormLoad(const QString &sql, QWidget *form, const QVariantList &values, QSqlQueryModel *dataControl)
{
    const QString statement = withoutSemicolon(sql);
    try {
        const QSqlDatabase db = session().ensureAdo();
        if (dataControl) {
            if (auto *table = qobject_cast<QSqlTableModel *>(dataControl)) {
                if (!table->select())
                    throw db::DbError(table->lastError(), statement);
            } else {
                db::fillModel(dataControl, db, statement, values);
            }
        }
        QSqlRecord row;
        {
            db::Result query = db::exec(db, statement, values);
            if (!query.next())
                return {};
            row = query.record();
        }
        fktAllFormFill(row, form, statement);
        return row;
    } catch (const std::exception &e) {
        loadFailed(describe(e), statement);
        return {};
    }
}

namespace {

// The row's values of the columns a control stands for, by case-folded name.
QHash<QString, QVariant> filledValues(QWidget *w, Kind kind, const RowIndex &record)
{
    QHash<QString, QVariant> out;
    const auto take = [&](const QString &column) {
        if (const int i = record.find(column); i >= 0)
            out.insert(column.toCaseFolded(), columnValue(record.row(), i));
    };
    if (kind == Kind::MLCombo2) {
        ZyMultiColumnCombo *combo = multiColumn(w);
        const int n = combo->columns();
        if (n >= 2) {
            take(combo->columnHeaderCaption(n - 1));
            take(combo->columnHeaderCaption(n));
        }
    } else {
        take(w->objectName());
    }
    return out;
}

} // namespace

void fktAllFormFill(const QSqlRecord &row, QWidget *form, const QString &sql)
{
    if (row.isEmpty())
        return;
    // A control that cannot take its value stays empty and the others are still
    // filled; the first failure is shown once the form is done.
    const RowIndex record(row);
    std::optional<QString> failure;
    const auto controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        const Kind kind = kindOf(w);
        if (!isBound(kind))
            continue;
        // A control the row has no value for keeps what it showed, typed edits included:
        // only what the row fills counts as shown at load.
        const bool holds = kind == Kind::MLCombo2
                               ? [&] {
                                     const KeyColumns keys = keyColumns(multiColumn(w), record);
                                     return keys.first >= 0 && keys.second >= 0;
                                 }()
                               : record.find(w->objectName()) >= 0;
        if (!holds)
            continue;
        try {
            fillControl(w, kind, record, form);
        } catch (const std::exception &e) {
            if (!failure)
                failure = describe(e);
        }
        markShown(w, kind);
        markFilled(w, filledValues(w, kind, record));
    }
    if (failure)
        loadFailed(*failure, withoutSemicolon(sql));
}

namespace {

void collectChanges(const QSqlRecord &row, QWidget *form, Collector &c)
{
    if (row.isEmpty())
        return;
    const RowIndex record(row);
    const auto controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        const Kind kind = kindOf(w);
        if (!isBound(kind))
            continue;
        c.field = w->objectName();
        c.compare(w, kind, record);
    }
}

} // namespace

namespace {

// A period whose two days the form binds as date pickers.
struct FormPeriod {
    const Period *period;
    QString text; // the refusal, naming the captions the form shows
};

// The periods whose last day the form shows before the first (a range of numbers: its end
// below its start), where the clerk has changed a value of the pair since the record was
// shown; a value that is no date or number is judged elsewhere.
QList<FormPeriod> periodFaults(QWidget *form)
{
    QHash<QString, QWidget *> pickers, numbers;
    const auto controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        const Kind kind = kindOf(w);
        QHash<QString, QWidget *> &of = kind == Kind::DateP ? pickers : numbers;
        if ((kind == Kind::DateP || kind == Kind::Integer || kind == Kind::Float) && !of.contains(w->objectName().toLower()))
            of.insert(w->objectName().toLower(), w);
    }
    QList<FormPeriod> out;
    QStringList seen;
    for (const Period &p : periods()) {
        const QHash<QString, QWidget *> &of = p.numbers ? numbers : pickers;
        QWidget *from = of.value(p.from.toLower()), *to = of.value(p.to.toLower());
        const QString pair = p.from.toLower() + QLatin1Char('|') + p.to.toLower();
        if (!from || !to || seen.contains(pair))
            continue;
        seen << pair;
        if (untouchedSinceLoad(from, kindOf(from)) && untouchedSinceLoad(to, kindOf(to)))
            continue;
        if (p.numbers) {
            const std::optional<double> first = numberShown(from), last = numberShown(to);
            if (!first || !last || *last >= *first)
                continue;
        } else {
            // A text that is no date is refused on its own.
            const DateReading firstRead = dateOf(from), lastRead = dateOf(to);
            if (!firstRead.isDay() || !lastRead.isDay() || *lastRead.day() >= *firstRead.day())
                continue;
        }
        const auto caption = [form](QWidget *w, const QString &own) {
            const QString shown = captionOf(form, w->objectName());
            return shown == w->objectName() ? own : shown;
        };
        out << FormPeriod{&p, periodFaultText(p, caption(from, p.fromCaption), caption(to, p.toCaption))};
    }
    return out;
}

} // namespace

QStringList fktAllFormPeriodFaults(QWidget *form)
{
    QStringList out;
    for (const FormPeriod &f : periodFaults(form))
        out << f.text;
    return out;
}

bool fktAllFormChanged(const QSqlRecord &row, QWidget *form)
{
    Collector c;
    try {
        collectChanges(row, form, c);
    } catch (const std::exception &) {
        return true; // what cannot be compared is asked for rather than lost
    }
    return c.changed || !c.invalid.isEmpty();
}

QString formNotSavedText()
{
    return QStringLiteral("Der Datensatz wird nicht gespeichert, bis die Eingabe korrigiert ist.");
}

QStringList fktAllFormRefusals(const QSqlRecord &row, QWidget *form)
{
    Collector c;
    try {
        collectChanges(row, form, c);
    } catch (const std::exception &) {
        return {}; // what cannot be compared is the save's own failure
    }
    return refusalLines(form, c);
}

QStringList fktAllFormRefusals(QWidget *form)
{
    // Every bound control against a column of its own name holding Null: what it holds is
    // judged by itself, without the stored row.
    QSqlRecord row;
    const auto controls = form->findChildren<QWidget *>();
    for (const QWidget *w : controls)
        if (isBound(kindOf(w)) && kindOf(w) != Kind::MLCombo2 && !w->objectName().isEmpty()
            && row.indexOf(w->objectName()) < 0)
            row.append(QSqlField(w->objectName(), QMetaType(QMetaType::QString)));
    return fktAllFormRefusals(row, form);
}

FormChanges fktAllFormSafe(const QSqlRecord &row, QWidget *form, QSqlQueryModel *dataControl, int &mode)
{
    Collector c;
    try {
        collectChanges(row, form, c);
        c.field.clear();
        // A field that holds what it cannot take stops the whole save: saving the rest would
        // leave the record half written, and the typed text stays for correcting.
        if (!c.invalid.isEmpty()) {
            Prompt::message((refusalLines(form, c) << formNotSavedText()).join(kCr), MsgIcon::Warning);
            mode = 0;
            FormChanges refused;
            refused.refused = true;
            return refused;
        }
        // Neither day of a period out of order is stored, and none is swapped.
        if (!c.changes.empty())
            for (const FormPeriod &f : periodFaults(form)) {
                Prompt::message(f.text, MsgIcon::Warning);
                c.changes.items.removeIf([&f](const FormChange &change) {
                    return change.column.compare(f.period->from, Qt::CaseInsensitive) == 0
                           || change.column.compare(f.period->to, Qt::CaseInsensitive) == 0;
                });
                if (c.changes.empty())
                    c.changed = false;
            }

        c.step = 289;
        auto *table = qobject_cast<QSqlTableModel *>(dataControl);
        if (c.changes.empty() && table && table->isDirty())
            c.changed = true;
        if (!c.changed)
            return {};

        c.step = 290;
        bool yes = false;
        if (mode == 1)
            yes = false;
        else if (mode == 2)
            yes = true;
        else
            yes = Prompt::message(QStringLiteral("Änderungen speichern?"), MsgIcon::Question, MsgButtons::YesNo)
                == MsgResult::Yes;

        c.step = 291;
        const QString list = c.changes.text();

        c.step = 292;
        if (Keyboard::altHeld()) {
            // The stored row is a copy: there is no pending edit of it to cancel.
            Prompt::message(QStringLiteral("SQL: ") + list);
            mode = 0;
            return {};
        }
        if (yes) {
            c.step = 293;
            if (table && !table->submitAll()) {
                // The database layer's failure as it came, so that an outage is said as one.
                if (auto *rowControl = dynamic_cast<RowDataControl *>(table))
                    if (const std::optional<db::DbError> failure = rowControl->takeFailure())
                        throw *failure;
                throw db::DbError(table->lastError(), QString());
            }
            c.step = 294;
            mode = 1;
            c.step = 295;
            return c.changes;
        }
        c.step = 296;
        if (auto *grid = qobject_cast<GridDataControl *>(table))
            grid->revertAll();
        else if (table)
            table->revertAll();
        c.step = 297;
        mode = 0;
        c.step = 298;
        return {};
    } catch (const std::exception &e) {
        // A failure that is no fault of the program (the database away, busy, full …): the error routine
        // says which, and nothing is written, as for a refused field; the edits stay.
        if (db::outsideFailure(e)) {
            fktAllErrorHandler(QStringLiteral("fktAllFormSafe"), QString(), c.step);
            FormChanges notWritten;
            notWritten.refused = true;
            return notWritten;
        }
        Prompt::message(QStringLiteral("FEHLER AllFormSafeErr: ") + kCr + QStringLiteral("Zeile: ")
                            + QString::number(c.step) + kCr + QStringLiteral("Feld: ") + c.field + kCr
                            + c.changes.rawText() + kCr + describe(e) + kCr + hotlineLine(),
                        MsgIcon::Warning);
        return {};
    }
}

FormChanges fktAllFormSafe(const QSqlRecord &row, QWidget *form, int &mode)
{
    return fktAllFormSafe(row, form, nullptr, mode);
}

void fktAllFormClear(QWidget *form)
{
    const auto controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        clearControl(w, kindOf(w));
        forgetShown(w);
    }
}

void fktAllFormMarkShown(QWidget *form, const QStringList &names)
{
    const auto controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        const Kind kind = kindOf(w);
        if (isBound(kind) && (names.isEmpty() || names.contains(w->objectName())))
            markShown(w, kind);
    }
}

void fktAllFormMarkSaved(QWidget *form, const FormChanges &written)
{
    fktAllFormMarkShown(form);
    for (const FormChange &c : written.items) {
        const QString column = c.column.toCaseFolded();
        const auto controls = form->findChildren<QWidget *>();
        for (QWidget *w : controls) {
            const auto at = shownAtLoad().find(w);
            if (at != shownAtLoad().end() && at->stored.contains(column))
                at->stored.insert(column, c.value);
        }
    }
}

bool fktAllFormUntouched(QWidget *control)
{
    return control && untouchedSinceLoad(control, kindOf(control));
}

namespace {

// True as soon as the test holds for a bound control of the form; a control that cannot
// be read counts as `unreadable` says.
bool anyBound(QWidget *form, const std::function<bool(QWidget *, Kind)> &test, bool unreadable)
{
    const auto controls = form->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        const Kind kind = kindOf(w);
        if (!isBound(kind))
            continue;
        try {
            if (test(w, kind))
                return true;
        } catch (const std::exception &) {
            if (unreadable)
                return true;
        }
    }
    return false;
}

bool holdsInput(QWidget *w, Kind kind)
{
    switch (kind) {
    case Kind::DateP: return !dateOf(w).isEmpty();
    case Kind::Check: return checkValueOf(w) != 0;
    case Kind::Combo:
    case Kind::ComboID:
    case Kind::MLCombo1:
    case Kind::MLCombo2: return listIndexOf(w) >= 0 || !textOf(w).isEmpty();
    default: return !textOf(w).isEmpty();
    }
}

} // namespace

QVariantList formDisplay(QWidget *form)
{
    QVariantList shown;
    anyBound(
        form,
        [&shown](QWidget *w, Kind kind) {
            shown << displayOf(w, kind);
            return false;
        },
        false);
    return shown;
}

bool formUntouched(QWidget *form)
{
    return !anyBound(form, [](QWidget *w, Kind kind) { return !untouchedSinceLoad(w, kind); }, true);
}

bool formHoldsInput(QWidget *form, const QStringList &except)
{
    // What cannot be read is asked for rather than lost.
    return anyBound(
        form,
        [&except](QWidget *w, Kind kind) {
            return enabledOf(w) && (kind == Kind::Check || !lockedOf(w))
                   && !except.contains(w->objectName(), Qt::CaseInsensitive) && holdsInput(w, kind);
        },
        true);
}

void fktAllFormTakeStored(const QSqlRecord &row, QWidget *form)
{
    if (row.isEmpty())
        return;
    const RowIndex record(row);
    anyBound(
        form,
        [&record](QWidget *w, Kind kind) {
            const QHash<QString, QVariant> stored = filledValues(w, kind, record);
            if (!stored.isEmpty() && shownAtLoad().contains(w))
                shownOf(w).stored.insert(stored);
            return false;
        },
        false);
}

std::optional<QVariant> fktAllFormLoadedValue(QWidget *control)
{
    if (!control)
        return std::nullopt;
    const QHash<QString, QVariant> stored = shownAtLoad().value(control).stored;
    const auto at = stored.constFind(control->objectName().toCaseFolded());
    return at == stored.cend() ? std::nullopt : std::optional<QVariant>(*at);
}

FormEdits formEdits(QWidget *form)
{
    FormEdits out;
    anyBound(
        form,
        [&out](QWidget *w, Kind kind) {
            // A control no fill marked holds nothing of the record.
            if (shownAtLoad().value(w).display.isValid() && !untouchedSinceLoad(w, kind))
                out.shown.append({QPointer<QWidget>(w), displayOf(w, kind)});
            return false;
        },
        false);
    return out;
}

QList<ShownCell> formShownCells(QWidget *form, const QString &table)
{
    QHash<QString, QVariant> columns;
    anyBound(
        form,
        [&columns](QWidget *w, Kind) {
            columns.insert(shownAtLoad().value(w).stored);
            return false;
        },
        false);
    // In the schema's order and spelling: the statement is the same on every delete.
    QList<ShownCell> out;
    for (const QString &column : schemaColumns(table))
        if (const auto at = columns.constFind(column.toCaseFolded()); at != columns.cend())
            out.append({column, *at});
    return out;
}

void typeFormEditsAgain(const FormEdits &edits)
{
    for (const auto &[control, shown] : edits.shown) {
        if (!control)
            continue;
        switch (const Kind kind = kindOf(control)) {
        case Kind::ComboID:
        case Kind::MLCombo1:
        case Kind::MLCombo2: setListIndexOf(control, shown.toInt()); break;
        case Kind::DateP:
            setDateOf(control, shown.toDate().isValid() ? std::optional<QDate>(shown.toDate()) : std::nullopt);
            break;
        case Kind::Check: setCheckValueOf(control, shown.toInt()); break;
        default:
            if (isBound(kind))
                setTextOf(control, shown.toString());
            break;
        }
    }
}

void offerFormEditsAgain(QWidget *form, const std::function<void()> &showStored)
{
    const FormEdits typed = formEdits(form);
    showStored();
    typeFormEditsAgain(typed);
    tellRowChangedElsewhere();
}

bool settleFormWrite(QWidget *form, RowAsRead written, const std::function<void()> &showStored)
{
    switch (written) {
    case RowAsRead::Done:
        return true;
    case RowAsRead::ChangedElsewhere:
        offerFormEditsAgain(form, showStored);
        return false;
    case RowAsRead::DeletedElsewhere:
        tellRowNotWritten(written);
        return false;
    }
    return false;
}

bool settleFormWrite(QWidget *form, RowAsRead written, const FormChanges &changes, const std::function<void()> &showStored)
{
    if (!settleFormWrite(form, written, showStored))
        return false;
    fktAllFormMarkSaved(form, changes);
    return true;
}

QHash<QString, QString> formCaptions(QWidget *form)
{
    QHash<QString, QString> out;
    const auto labels = form->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        const QString caption = widgets::labelCaption(label);
        QWidget *buddy = label->buddy();
        if (!buddy || caption.isEmpty())
            continue;
        // A label may caption a box that holds the control beside a button of its own.
        QList<QWidget *> captioned{buddy};
        if (buddy->objectName().isEmpty())
            captioned = buddy->findChildren<QWidget *>();
        for (const QWidget *w : captioned)
            if (!w->objectName().isEmpty() && !out.contains(w->objectName().toLower()))
                out.insert(w->objectName().toLower(), caption);
    }
    // A check box carries its caption itself.
    const auto boxes = form->findChildren<QCheckBox *>();
    for (const QCheckBox *box : boxes) {
        const QString caption = box->text().remove(QRegularExpression(QStringLiteral("&(?!&)"))).trimmed();
        if (!box->objectName().isEmpty() && !caption.isEmpty() && !out.contains(box->objectName().toLower()))
            out.insert(box->objectName().toLower(), caption);
    }
    return out;
}

} // namespace zy
