#include "dispo/board/aktion.h"
#include "dispo/board/frmPrintPreview.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/ganttprint.h"
#include "dispo/board/modDispo.h"

#include "common/clsZyAllgemein.h"
#include "common/forms/periods.h"
#include "platform/printing.h"
#include "platform/locale.h"
#include "platform/prompt.h"
#include "platform/variant.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zygantt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>

namespace zy {

using widgets::GanttBar;
using widgets::GanttItem;
using widgets::GanttPaint;
using widgets::ZyGantt;

namespace {

const QString kStatuses[] = {QStringLiteral("?"), QStringLiteral("D"), QStringLiteral("U"), QStringLiteral("K")};

// Only the detail row and detail bar of an entry carry its DNr and SN.
bool isEntryItem(int kind)
{
    return dispo::Kind::item(kind) == dispo::Kind::Entry && dispo::Kind::part(kind) != dispo::Kind::Summary;
}

bool isEntryBar(const GanttBar &bar) { return bar.kind == dispo::Kind::Entry + dispo::Kind::DetailBar; }

} // namespace

void frmZyDispo::connectEvents()
{
    connect(m_comButtons[0], &QPushButton::clicked, this, [] { dispo::fktDisLaden(); });
    connect(m_comButtons[1], &QPushButton::clicked, this, &frmZyDispo::createEntry);
    connect(m_comButtons[2], &QPushButton::clicked, this, &frmZyDispo::printBoard);
    connect(m_comButtons[3], &QPushButton::clicked, this, [this] {
        // The button acts on the chosen entry with the chosen status: either missing (the
        // entry chosen has left the board, the bar chosen is no entry's) is said; a drop
        // without them still does nothing.
        const GanttItem current = m_gantt->currentBar();
        if (current.isNone() || current.bar < 0 || !isEntryBar(m_gantt->bar(current.row, current.bar))) {
            dispo::tellNoEntryChosen();
            return;
        }
        if (m_status.isEmpty()) {
            Prompt::message(QStringLiteral("Bitte wählen Sie einen Status aus!"), MsgIcon::Information, MsgButtons::Ok,
                            dispo::kTitle);
            return;
        }
        saveOnCurrentBar();
    });
    connect(m_comButtons[4], &QPushButton::clicked, this, &frmZyDispo::showPreview);
    for (int i = 0; i < m_statusButtons.size(); ++i)
        connect(m_statusButtons[i], &QPushButton::clicked, this, [this, i] { statusClicked(i); });
    connect(m_gantt, &ZyGantt::rowSelected, this, &frmZyDispo::rowSelected);
    connect(m_gantt, &ZyGantt::itemDoubleClicked, this, &frmZyDispo::barDoubleClicked);
    connect(m_gantt, &ZyGantt::itemRightClicked, this, &frmZyDispo::itemRightClicked);
    connect(m_gantt, &ZyGantt::pointerOverBar, this, &frmZyDispo::pointerOverBar);
    connect(m_gantt, &ZyGantt::barChanged, this, &frmZyDispo::barChanged);
    connect(m_gantt, &ZyGantt::cellEdited, this, &frmZyDispo::cellEdited);
    connect(m_gantt, &ZyGantt::dropped, this, &frmZyDispo::saveOnCurrentBar);
    connect(m_gantt, &ZyGantt::hideRequested, this, &QWidget::hide);
}

void frmZyDispo::pressOnly(int index)
{
    for (int i = 0; i < m_statusButtons.size(); ++i)
        m_statusButtons[i]->setChecked(i == index);
}

void frmZyDispo::statusClicked(int index)
{
    if (index < 0 || index >= 4)
        return;
    m_status = kStatuses[index];
    pressOnly(index);
}

void frmZyDispo::createEntry()
{
    const QString persnr = control<QLineEdit>(QStringLiteral("persnr"))->text();
    const QString fil = control<QLineEdit>(QStringLiteral("Fil"))->text();
    // Without an employee chosen nothing is created, and the clerk is told. An empty "von"
    // starts the entry today; an empty "bis" is refused rather than guessed.
    if (!vb::isNumeric(persnr) || !vb::isNumeric(fil)) {
        Prompt::message(QStringLiteral("Bitte wählen Sie einen Mitarbeiter aus!"), MsgIcon::Information, MsgButtons::Ok,
                        dispo::kTitle);
        return;
    }
    QVariant first = QVariant(QMetaType(QMetaType::QDate));
    const DateReading von = m_von->takeDay();
    if (von.isRefused())
        return;
    if (von.isDay())
        first = *von.day();
    const std::optional<QDate> bis = m_bis->takeRequiredDay();
    if (!bis)
        return;
    dispo::fktDisNeu(persnr, fil, first, *bis, m_status, m_bemerkung->text());
}

void frmZyDispo::saveOnCurrentBar()
{
    const GanttItem current = m_gantt->currentBar();
    if (current.isNone() || current.bar < 0 || m_status.isEmpty())
        return;
    GanttBar &bar = m_gantt->bar(current.row, current.bar);
    // Another item's keys are no entry's: nothing is changed through them.
    if (!isEntryBar(bar))
        return;
    // An entry has both its days.
    const std::optional<QDate> von = m_von->takeRequiredDay();
    if (!von)
        return;
    const std::optional<QDate> bis = m_bis->takeRequiredDay();
    if (!bis)
        return;
    const QDate first = *von, last = *bis;
    // Both days typed onto a stored entry: a last day before the first is refused, not swapped.
    if (!acceptPeriod(periodOf(QStringLiteral("Zy.tblDispo"), QStringLiteral("ende")), first, last,
                      m_von->caption(), m_bis->caption()))
        return;
    // The board shows the entry as stored after the change, written or refused (an empty
    // remark leaves the stored one). The fields keep what was typed when nothing is written;
    // an entry gone elsewhere has left the board, and its bar with it.
    if (dispo::fktDisChange(bar.key, bar.key2.toInt(), {bar.start, bar.stop.addDays(-1)}, first, last, QVariant(m_status),
                            QVariant(m_bemerkung->text()))
        != dispo::EntryChange::Written)
        return;
    // The fields show the days as stored.
    const GanttBar &stored = m_gantt->bars(current.row).at(current.bar);
    m_von->setCurrentDate(stored.start);
    m_bis->setCurrentDate(stored.stop.addDays(-1));
}

void frmZyDispo::rowSelected(const GanttItem &item)
{
    if (item.isNone() || !m_gantt->isRow(item.row) || m_gantt->parentRow(item.row) != -1)
        return;
    const widgets::GanttRowData &row = m_gantt->row(item.row);
    // Employee rows only: a customer row of the open orders is no person.
    if (row.kind != dispo::Kind::Employee || row.key <= 0)
        return;
    control<QLineEdit>(QStringLiteral("persnr"))->setText(QString::number(row.key));
    control<QLineEdit>(QStringLiteral("Fil"))->setText(row.key2.toString());
}

void frmZyDispo::barDoubleClicked(const GanttItem &item)
{
    if (item.isNone() || item.bar < 0)
        return;
    const GanttBar bar = m_gantt->bars(item.row).at(item.bar);
    m_von->setCurrentDate(bar.start);
    m_bis->setCurrentDate(bar.stop.addDays(-1));
    m_bemerkung->setText(bar.texts.isEmpty() ? QString() : bar.texts.first().text);
    QString command;
    switch (bar.colour) {
    case dispo::Colour::Red: command = QStringLiteral("fktAufBestSwitch(0)"); break;
    case dispo::Colour::Magenta: command = QStringLiteral("fktAufBestSwitch(2)"); break;
    case dispo::Colour::Yellow: statusClicked(1); return;
    case dispo::Colour::Green: statusClicked(2); return;
    case dispo::Colour::Blue: statusClicked(3); return;
    case dispo::Colour::White: statusClicked(0); return;
    default: m_status.clear(); return;
    }
    // One command at a time: a double click while the host has not taken the last one sends nothing.
    if (bar.key < 1 || m_waitingForHost)
        return;
    CommandChannel &channel = dispo::dispo().command();
    m_waitingForHost = true;
    channel.write(QStringLiteral("F"), command);
    channel.waitWhileKind(QStringLiteral("F"));
    channel.write(QStringLiteral("F"), QStringLiteral("fktAufNr(%1, %2)").arg(bar.key).arg(bar.key2.toInt()));
    m_waitingForHost = false;
}

frmDispoAktion *frmZyDispo::actionWindow()
{
    if (!m_action)
        m_action = new frmDispoAktion(this);
    return loadedActionWindow();
}

frmDispoHint *frmZyDispo::hintWindow()
{
    if (!m_hint)
        m_hint = new frmDispoHint(this);
    return loadedHintWindow();
}

frmDispoAktion *frmZyDispo::loadedActionWindow() const { return static_cast<frmDispoAktion *>(m_action.data()); }

frmDispoHint *frmZyDispo::loadedHintWindow() const { return static_cast<frmDispoHint *>(m_hint.data()); }

void frmZyDispo::itemRightClicked(const GanttItem &item, const QRect &rect)
{
    if (item.isNone()) {
        if (m_action)
            m_action->hide();
        return;
    }
    frmDispoAktion *w = actionWindow();
    qint32 key = 0;
    QVariant key2 = 0;
    // The labels act on an entry only: any other item hands them entry number 0.
    if (isEntryItem(item.kind)) {
        if (item.bar >= 0) {
            const GanttBar &bar = m_gantt->bars(item.row).at(item.bar);
            key = bar.key;
            key2 = bar.key2;
        } else {
            key = m_gantt->row(item.row).key;
            key2 = m_gantt->row(item.row).key2;
        }
    }
    w->ctlID()->setText(QString::number(key));
    w->ctlSN()->setText(key2.toString());
    w->move(m_gantt->mapToGlobal(rect.isEmpty() ? m_gantt->pointerPosition() : rect.bottomLeft()));
    w->show();
    w->raise();
}

void frmZyDispo::pointerOverBar(const GanttItem &item)
{
    if (item.isNone() || item.bar < 0) {
        if (m_hint)
            m_hint->hide();
        return;
    }
    const GanttBar &bar = m_gantt->bars(item.row).at(item.bar);
    // A bar with one text leaves the hint as it is.
    if (bar.texts.size() < 2)
        return;
    frmDispoHint *w = hintWindow();
    w->move(m_gantt->mapToGlobal(m_gantt->pointerPosition() + QPoint(12, 16)));
    if (!bar.texts.at(1).text.isEmpty())
        w->ctlHint()->setText(bar.texts.at(1).text);
    w->show();
}

void frmZyDispo::barChanged(const GanttItem &item)
{
    if (item.isNone() || item.bar < 0)
        return;
    const GanttBar &bar = m_gantt->bars(item.row).at(item.bar);
    // Only an entry's detail bar stands for stored days: any other move, and one the
    // entry routine does not write, goes back at once. A move written shows the entry as
    // stored.
    const auto [oldStart, oldStop] = m_gantt->daysBeforeMove();
    if (!isEntryBar(bar)
        || dispo::fktDisChange(bar.key, bar.key2.toInt(), {oldStart, oldStop.addDays(-1)}, bar.start, bar.stop.addDays(-1))
               != dispo::EntryChange::Written) {
        m_gantt->refuseMove();
        return;
    }
    // The edit fields hold the entry being edited: "Vorgang speichern" keeps the move.
    const GanttItem current = m_gantt->currentBar();
    if (current.row == item.row && current.bar == item.bar) {
        m_von->setCurrentDate(bar.start);
        m_bis->setCurrentDate(bar.stop.addDays(-1));
    }
}

void frmZyDispo::cellEdited(const GanttItem &item, int column, const QString &text)
{
    if (item.isNone() || !m_gantt->isRow(item.row) || m_gantt->bars(item.row).isEmpty())
        return;
    const widgets::GanttRowData row = m_gantt->row(item.row);
    GanttBar &bar = m_gantt->bar(item.row, 0);
    const bool entry = row.kind == dispo::Kind::Entry + dispo::Kind::DetailRow && isEntryBar(bar);
    const QDate last = bar.stop.addDays(-1);
    if (column == 1 || column == 2) {
        const std::optional<QDate> typed = typedDate(text);
        const QDate before = column == 1 ? bar.start : last;
        // No date, or no entry: the cell shows its date again and nothing is stored.
        if (!typed || !entry) {
            // A day at the board limit stood for a missing one: its cell was empty.
            const QDate limit = column == 1 ? m_gantt->lowerLimit() : m_gantt->upperLimit();
            m_gantt->setCell(item.row, column, !entry && before == limit ? QString() : dispo::shortDate(before));
            if (entry)
                refuseDay(m_gantt->gridView()->model()->headerData(column, Qt::Horizontal).toString(), text.trimmed());
            return;
        }
        // One end typed: the other stays; a last day before the first is refused.
        const QDate start = column == 1 ? *typed : bar.start;
        const QDate stop = column == 2 ? typed->addDays(1) : bar.stop;
        // The cell shows the stored day until the change is written (the entry is then shown
        // as stored).
        m_gantt->setCell(item.row, column, dispo::shortDate(before));
        dispo::fktDisChange(bar.key, bar.key2.toInt(), {bar.start, last}, start, stop.addDays(-1));
        return;
    }
    if (column == 0 && entry) {
        const dispo::EntryChange done =
            dispo::fktDisChange(bar.key, bar.key2.toInt(), {bar.start, last}, bar.start, last, std::nullopt, QVariant(text));
        // An entry gone elsewhere has left the board with its row; one written shows as stored.
        if (done == dispo::EntryChange::Written || done == dispo::EntryChange::DeletedElsewhere || !m_gantt->isRow(item.row))
            return;
        // Changed elsewhere: the bar shows the stored remark, the cell the text typed again,
        // written when it is taken once more. Refused: the cell as stored.
        m_gantt->setCell(item.row, 0, done == dispo::EntryChange::ChangedElsewhere ? text
                                      : bar.texts.isEmpty()                        ? QString()
                                                                                   : bar.texts.first().text);
    }
}

std::pair<QDate, QDate> frmZyDispo::printPeriod(const QDate &von) { return {von.addDays(-7), von.addDays(7)}; }

std::pair<QDate, QDate> frmZyDispo::previewPeriod(const QDate &von) { return {von.addDays(-1), von.addDays(8)}; }

void frmZyDispo::printBoard()
{
    const DateReading von = m_von->takeDay();
    if (von.isRefused())
        return;
    const auto [from, to] = printPeriod(von.day().value_or(QDate()));
    dispo::printGanttPages(*m_gantt, from, to, 7.0, QStringLiteral("Die Dispotafel ist leer!"));
}

void frmZyDispo::showPreview()
{
    const DateReading von = m_von->takeDay();
    if (von.isRefused())
        return;
    const auto [from, to] = previewPeriod(von.day().value_or(QDate()));
    dispo::previewGantt(*m_gantt, from, to);
}

} // namespace zy
