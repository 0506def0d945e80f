#pragma once
#include "platform/zyexport.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace zy::svnet {

// An ordered list of column and value for one row of the sv.net classic database:
// text (cut to its width when given), yes/no, whole number or NULL. The bridge checks
// every column against its table and binds the values; render() gives the classic
// assignment text ("SVStorno=False,SVNName='O''Brien'") for display and tests only.
class ZY_EXPORT SvList {
public:
    struct Item {
        QString column;
        QVariant value; // QString, bool, qint64 or a Null variant
    };

    // width < 0 keeps the whole text.
    SvList &text(const QString &column, const QString &value, int width = -1);
    SvList &yesNo(const QString &column, bool value);
    SvList &number(const QString &column, qint64 value);
    SvList &null(const QString &column);
    // Appends a value as it is: a null or invalid variant gives NULL.
    SvList &value(const QString &column, const QVariant &value);

    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<Item> &items() const { return m_items; }
    QStringList columns() const;
    // The values as they are bound: yes/no as 1/0.
    QVariantList boundValues() const;
    QString render() const;

private:
    QList<Item> m_items;
};

} // namespace zy::svnet
