/*
 * Sets up the board window: it fills the five drop-downs, sets the dates to today and the
 * following Friday, and lays out the empty chart. step holds the last point reached and goes to
 * the error handler when a std::exception stops the run.
 */
#include "common/clsZyAllgemein.h"
#include "dispo/board/frmZyDispo.h"
#include "dispo/board/modDispo.h"
#include "platform/clock.h"
#include "platform/widgets/zydatepicker.h"
#include "platform/widgets/zygantt.h"

namespace zy::dispo {

void fktDisFormLoad()
{
    int step = 29700;
    try {
        dispo().connection();
        step = 29701;
        // While instance() is running its first call, s_form is already set, so this call returns
        // that window rather than building a second one.
        frmZyDispo *form = frmZyDispo::instance();
        // Every drop-down is emptied before its items go in, so a second run doubles nothing.
        for (int i = 0; i < 5; ++i) {
            step = 29702 + i;
            form->buildMenu(i);
        }
        step = 29707;
        const QDate today = Clock::today();
        form->DispoVon()->setCurrentDate(today);
        form->DispoBis()->setCurrentDate(fridayAfter(today));
        widgets::ZyGantt *board = form->phGantX1();
        board->clear();
        board->setLimits(QDate(1950, 1, 1), QDate(2050, 12, 31));
        board->setDayWidth(24);
        step = 29708;
        board->setColumns({QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("Stop")}, {100, 75, 75});
        board->setGridWidth(250);
        board->setFirstDate(today.addDays(-1));
        step = 29709;
    } catch (const std::exception &) {
        clsZyAllgemein().fktVBErrorHandler(QStringLiteral("fktDisFormLoad"), QString(), step);
    }
}

} // namespace zy::dispo
