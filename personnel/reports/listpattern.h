#pragma once
#include "platform/reptypes.h"
#include "common/zeitraum/zeitraum.h"
#include "platform/prompt.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <optional>

// The steps every personnel list shares: guard, branch, period, the message of an
// empty selection, temp table, progress, report parameters, hand-off and the one error
// report. The lists differ only in what they select.
namespace zy::lists {

// The report query the person sheets, the contract and the employment card print from.
inline constexpr char kPersonListQuery[] = "qryASAPersonalliste";

// Where a list stands, for its error report: the step reached and the statement in hand.
struct ListStep {
    int number = 0;
    QString sql;
};

// Runs a list; a failure is reported once under the list's name with the step reached
// and the statement in hand, and the list ends. With showReason the failure's own text
// comes first, for lists whose failures say what the user can mend.
void runGuarded(const QString &name, int firstStep, const std::function<void(ListStep &)> &body,
                bool showReason = false);

// True while employees are shown; most lists run for them only and end silently otherwise.
bool employeesShown();
// True while the session stands for every branch (999999).
bool allBranches();
// The list's branch: the session's, or the caller's number when the session stands for
// every branch; nothing when that is no number.
std::optional<qint32> listBranch(const QVariant &callerBranch);

// The period prompt; nothing when it was cancelled.
std::optional<ZeitraumWerte> askPeriod(const QString &title, int mode);

// A notice with the system's title (information unless told otherwise).
void inform(const QString &text, MsgIcon icon = MsgIcon::Information);

// The information box of an empty selection: the text, the period text and ".".
void nothingFound(const QString &text, const ZeitraumWerte &period);

// The progress window over a number of persons, hidden when it goes; repainted at most
// ten times a second, so that long lists do not spend their time painting.
class Progress {
public:
    Progress(const QString &text, int count);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void done(int persons);
    // The same with another text than the opening one.
    void done(int persons, const QString &text);

private:
    QString m_text;
    QElapsedTimer m_clock;
};

// Empties the temp table and appends the rows, many a statement.
void fillTemp(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

// RepContent with these names, the values empty.
QList<RepParams> content(std::initializer_list<const char *> names);

// The request to the host: FocusBack "Personalmenü", RepQuery, SQL with its values,
// RepSort or a sort field through "S", then "R" with the report.
struct HandOff {
    QString report;
    QString query = QStringLiteral("qryASAPersonalliste");
    QString sql;
    QVariantList values;
    QList<RepParams> fields;
    std::optional<QString> repSort;
    std::optional<QString> sortField;
    // RepQuery and SQL stay as they stand (lists that print from a temp table alone).
    bool keepQueryAndSql = false;
    // RepContent stays as it stands (lists without fields of their own).
    bool keepFields = false;
};
bool handOver(const HandOff &handOff);

} // namespace zy::lists
