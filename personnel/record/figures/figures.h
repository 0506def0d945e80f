#pragma once
#include "platform/zyexport.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

// The lists and account figures of the person loaded into frmPersonal that are no
// bound columns of the person row: appointments, assignments, advances, benefit
// contracts, subsidies, the working-time and vacation accounts and the gross pay of
// the load month and the month before. All of them run inside the load of a person
// and on its current PersonKind; none catches a failure: database errors
// (db::DbError, with the statement in hand) and missing controls raise to the load,
// which reports them with its step number.
class QSqlRecord;

namespace zy {

class frmPersonal;

// The gross-pay estimates of the month before the load month and of the load month:
// the hours recorded in each month times the pay data's hourly base wage (GLohn).
// The lists compute them, the pay fields show them.
struct PerBruttoSchaetzung {
    double vormonat = 0;
    double monat = 0;
};

// The lists and figures of the current kind for the person (persnr, fil) at the
// load date. Employees, in this order: advances (ListeZ), assignments (ListeA),
// the working-time account (kto_vaz), the vacation account of the latest month not
// after the load month (kto_url, kto_urlvj), the benefit contracts (VWLListe), then
// `historie` (the load's check and list of the history entries), the subsidies
// (ListeLZu), the advances of the two months (VoVM, VoLM) and the hours of the two
// months, which give the estimates returned. Applicants and clients: the account
// fields, the benefit and subsidy grids, the payment fields and the history list are
// emptied; both estimates are 0.
ZY_EXPORT PerBruttoSchaetzung fktPerListenFuellen(frmPersonal &form, qint32 persnr, qint32 fil,
                                                  const QDate &loadDate,
                                                  const std::function<void()> &historie = {});

// The advances of the person in ListeZ and their sums of the month before the load
// month and of the load month in VoVM and VoLM, as the load shows them; nothing for
// applicants and clients.
ZY_EXPORT void fktPerAbschlaegeAnzeigen(frmPersonal &form, qint32 persnr, qint32 fil, const QDate &loadDate);

// The appointments of the person in ListeT from the current kind's appointment
// table, latest first; the key columns TerminID and SN stay hidden, "erl" shows "J"
// for a done and "N" for an open appointment.
ZY_EXPORT void fktPerTermineFuellen(frmPersonal &form, qint32 persnr, qint32 fil);

// The gross-pay fields BtVM and BtLM by activity code ttg (an empty code counts as
// "L"): "L" and "A" show the estimates, "G" the pay data's monthly salary (GGehalt)
// in both; any other code leaves them as they are.
ZY_EXPORT void fktPerBruttoAnzeigen(frmPersonal &form, const QString &ttg, const PerBruttoSchaetzung &schaetzung);

// The vacation still open today (zy::Clock, whatever the load date): Url_gesetz by
// the annual entitlement, Url_erarb by the entitlement earned up to today, each
// corrected by prcUrlTatsaechl. Applicants and clients: both empty. Leaves the pay
// data record filled for the person at today.
ZY_EXPORT void fktPerUrlaubAnzeigen(frmPersonal &form, qint32 persnr, qint32 fil);
// The same from the person's row as the load read it (ein, aus, url_genommen,
// url_vorjahr, probe); payDataAt is the date the pay data record is filled for the
// person already (the load date), so that it is read again only for another date.
ZY_EXPORT void fktPerUrlaubAnzeigen(frmPersonal &form, qint32 persnr, qint32 fil, const QSqlRecord &person,
                                    const QDate &payDataAt);

// After a declined creation: the number, the lists and the pay and payment fields of
// the window are emptied and the focus goes to persnr.
ZY_EXPORT void fktPerListenLeeren(frmPersonal &form);

} // namespace zy
