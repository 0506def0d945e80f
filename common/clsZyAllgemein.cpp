/*
 * Exposes the shared session state to the host and libraries as VB-style properties and forwarding
 * methods, and opens the session's databases. Every getter and setter goes through s(), so all
 * instances read and write the one SessionState, and setters convert their QVariant with the vb
 * helpers before storing. fktDBInit opens the DAO connection and checks its schema and
 * writability, then opens the ADO connection, then the temporary database. It records the step
 * reached and the database in hand so each failure can be reported by its kind. Most fkt methods
 * only pass their arguments on to the matching fktAll routine.
 */
#include "common/clsZyAllgemein.h"
#include "common/formfill.h"
#include "common/kalender/kalender.h"
#include "common/webupdate/webupdate.h"

#include "common/modules.h"
#include "common/protokoll/protokoll.h"
#include "common/session.h"
#include "common/tempdb.h"
#include "database/db.h"
#include "database/schema/schema.h"
#include "database/sqlitefile.h"
#include "platform/settings.h"
#include "platform/utility.h"
#include "platform/variant.h"
#include "platform/vberror.h"

#include <QDir>

namespace zy {

namespace {

SessionState &s() { return session(); }

// The command that sets up schema and demo data on that database.
QString setupCommand(const db::ConnectString &cs)
{
    if (!cs.dataSourceName().isEmpty())
        return QStringLiteral("zydemo --connect DSN=%1").arg(cs.dataSourceName());
    if (cs.engine() == db::Engine::SQLite)
        return QStringLiteral("zydemo --database %1").arg(QDir::toNativeSeparators(cs.database()));
    // The password comes from the environment or ~/.pgpass, never from the command line.
    QString text = QStringLiteral("Driver=PostgreSQL;Host=%1;Port=%2;Database=%3")
                       .arg(cs.host().isEmpty() ? QStringLiteral("127.0.0.1") : cs.host())
                       .arg(cs.port())
                       .arg(cs.database());
    if (!cs.user().isEmpty())
        text += QStringLiteral(";UID=") + cs.user();
    return QStringLiteral("zydemo --connect \"%1\"").arg(text);
}

// Throws InstallationError unless the database holds this system's schema.
void requireSchema(const QSqlDatabase &db, const db::ConnectString &cs)
{
    // Every state either returns or throws InstallationError, so the caller goes on only with the
    // current schema or one upgraded here.
    const schema::VersionCheck check = schema::checkVersion(db);
    const QString name = cs.label();
    switch (check.state) {
    case schema::VersionState::Current:
        return;
    case schema::VersionState::Empty:
        throw db::InstallationError(QStringLiteral("Die Datenbank „%1“ ist leer: Sie enthält noch kein Tesk.Zy-Schema.\n"
                                                   "Schema und Demodaten legt an: %2")
                                        .arg(name, setupCommand(cs)));
    case schema::VersionState::Foreign:
        throw db::InstallationError(
            QStringLiteral("Die Datenbank „%1“ ist keine Tesk.Zy-Datenbank: Ihr fehlt die Schemaversion (Zy.tblZySchema).\n"
                           "Tragen Sie in der Installation die Tesk.Zy-Datenbank ein, oder legen Sie in einer leeren "
                           "Datenbank Schema und Demodaten an: %2")
                .arg(name, setupCommand(cs)));
    case schema::VersionState::OtherVersion:
        // Only versions from 1 up to one below kVersion are upgraded; version 0, or a schema newer
        // than this program knows, falls through to the error below.
        if (check.version >= 1 && check.version < schema::kVersion) {
            // An older schema of ours is brought up to date, all or nothing.
            try {
                schema::upgrade(db);
                return;
            } catch (const db::DbError &e) {
                throw db::InstallationError(QStringLiteral("Die Datenbank „%1“ hat die Schemaversion %2; sie ließ sich "
                                                           "nicht auf Version %3 bringen und bleibt unverändert:\n%4")
                                                .arg(name)
                                                .arg(check.version)
                                                .arg(schema::kVersion)
                                                .arg(e.message()));
            }
        }
        throw db::InstallationError(QStringLiteral("Die Datenbank „%1“ hat die Schemaversion %2; dieses Programm "
                                                   "arbeitet mit Version %3.")
                                        .arg(name)
                                        .arg(check.version)
                                        .arg(schema::kVersion));
    }
}

void checkPsyIndex(int i, int j)
{
    // Negative indices are rejected before the size_t casts in the callers, where they would wrap
    // to huge values; both upper bounds are exclusive.
    if (i < 0 || i >= SessionState::kPsyRows || j < 0 || j >= SessionState::kPsyColumns)
        throw VbError(VbError::SubscriptOutOfRange);
}

} // namespace

QVariant clsZyAllgemein::Mandant() const { return s().mandant; }
void clsZyAllgemein::setMandant(const QVariant &value) { s().mandant = vb::toString(value); }

QVariant clsZyAllgemein::Tarifgebiet() const { return s().tarifgebiet; }
void clsZyAllgemein::setTarifgebiet(const QVariant &value)
{
    // A fixed string of one character: longer text is cut, empty text gives a blank.
    const QString text = vb::toString(value);
    s().tarifgebiet = text.isEmpty() ? QStringLiteral(" ") : text.left(1);
}

QVariant clsZyAllgemein::PsyVAnschrift() const { return s().psyVAnschrift; }
void clsZyAllgemein::setPsyVAnschrift(const QVariant &value) { s().psyVAnschrift = vb::toString(value); }

QVariant clsZyAllgemein::fktPsySet(int intI, int intJ, const QVariant &varWert)
{
    checkPsyIndex(intI, intJ);
    // Stores the variant as given, without conversion; the return is always empty.
    s().psy[static_cast<size_t>(intI)][static_cast<size_t>(intJ)] = varWert;
    return {};
}

QVariant clsZyAllgemein::fktPsyGet(int intI, int intJ) const
{
    checkPsyIndex(intI, intJ);
    return s().psy[static_cast<size_t>(intI)][static_cast<size_t>(intJ)];
}

bool clsZyAllgemein::fktDBInit(const QString &strDAOConnect, const QString &strADOConnect)
{
    SessionState &st = s();
    // Cleared first so a problem text from an earlier call does not survive a later successful
    // one.
    st.dbInitProblem.clear();
    // Passed to the error routine as its line number, so a report tells how far initialisation
    // got: 101 while opening and checking the DAO database, 104 while opening the ADO one, 105 for
    // the temporary database.
    int step = 0;
    QString databaseName;
    try {
        st.bolShutDown = false;
        st.connectionsOpened();
        step = 100;
        st.gstrDAOConnect = strDAOConnect;
        step = 101;
        const db::ConnectString dao = db::ConnectString::parse(strDAOConnect, Paths::dataSourceFile());
        // Follows the database being worked on, so the DbError handler below names the right one:
        // first the DAO database, then the ADO one, then the temporary file.
        databaseName = dao.database();
        const QSqlDatabase daoDb = db::open(dao, kDaoConnection);
        // The schema is checked on the DAO connection only; the ADO connection is checked only for
        // writing.
        requireSchema(daoDb, dao);
        // A database the session could only read says so now, not at the first save.
        db::requireWritable(daoDb);
        step = 102;
        st.gstrADOConnect = strADOConnect;
        step = 103;
        const db::ConnectString ado = db::ConnectString::parse(strADOConnect, Paths::dataSourceFile());
        databaseName = ado.database();
        step = 104;
        db::requireWritable(db::open(ado, kAdoConnection));
        step = 105;
        databaseName = fktTempDBPath();
        try {
            openTempDB();
        } catch (const db::DbError &e) {
            // A full disk or a read-only file is no fault of the program: said below, alone.
            if (db::outsideFailure(e))
                throw;
            tellTempDBFailure(e);
            step = 106;
            // Any other failure is reported by tellTempDBFailure first; this replacement then
            // reaches the DbError handler with step 106.
            throw db::DbError(QStringLiteral("Die temporäre Datenbank konnte nicht geöffnet werden."));
        }
        return true;
    } catch (const db::ServerRefused &e) {
        // The error routine reports the failing step first, then the host names the
        // server and its cause. No session stays open, whatever the routine re-opened.
        fktAllErrorHandler(QStringLiteral("fktDBInit"), QString(), step);
        db::close(kDaoConnection);
        db::close(kAdoConnection);
        st.dbInitProblem = e.message();
        return false;
    } catch (const db::InstallationError &e) {
        // Not a fault of the program: no support report, and no session that would
        // fail at the first window.
        db::close(kDaoConnection);
        db::close(kAdoConnection);
        st.dbInitProblem = e.message();
        return false;
    } catch (const db::DbError &e) {
        // A database that was reached but is damaged or cannot be written is no fault of
        // the program either: the host says what is wrong with it.
        const QString fault = e.faultText(QDir::toNativeSeparators(databaseName));
        if (fault.isEmpty()) {
            fktAllErrorHandler(QStringLiteral("fktDBInit"), QString(), step);
            return false;
        }
        db::close(kDaoConnection);
        db::close(kAdoConnection);
        st.dbInitProblem = fault;
        return false;
    } catch (const std::exception &) {
        fktAllErrorHandler(QStringLiteral("fktDBInit"), QString(), step);
        return false;
    }
}

QVariant clsZyAllgemein::fktVBErrorHandler(const QString &strFunktion, const QString &strSQL, int intZeile)
{
    fktAllErrorHandler(strFunktion, strSQL, intZeile);
    return {};
}

QVariant clsZyAllgemein::fktVBAllSetClipboard(const QString &strText) { return fktAllSetClipboard(strText); }

QVariant clsZyAllgemein::fktVBMsg(const QString &strMsgText, std::optional<QVariant> varProg)
{
    return fktAllMsg(strMsgText, std::move(varProg));
}

QVariant clsZyAllgemein::fktVBISQL() { return fktAllISQL(); }
QVariant clsZyAllgemein::fktVBEXEC(const QVariant &varDatei) { return fktAllEXEC(varDatei); }
QVariant clsZyAllgemein::fktVBAllHelp(const QString &strHilfeID) { return fktAllHelp(strHilfeID); }

RepParams clsZyAllgemein::AccConnect() const { return s().command().record(); }
// AccConnect reads the record of the session's command channel by value, so changing its result
// does not reach the channel.
void clsZyAllgemein::setAccConnect(const QVariant &kind) { s().command().setKind(kind); }

QVariant clsZyAllgemein::Kalender() const { return s().kalender; }
void clsZyAllgemein::setKalender(const QVariant &value) { s().kalender = value; }

QVariant clsZyAllgemein::USRIDX() const { return s().usrIdx; }
void clsZyAllgemein::setUSRIDX(const QVariant &value) { s().usrIdx = vb::toLong(value); }

QVariant clsZyAllgemein::SQL() const { return s().sql; }
void clsZyAllgemein::setSQL(const QVariant &value)
{
    // Clearing here means stale bound values never pair with a new statement's placeholders.
    s().sql = vb::toString(value);
    s().sqlValues.clear();
}
QVariantList clsZyAllgemein::SQLValues() const { return s().sqlValues; }
void clsZyAllgemein::setSQLValues(const QVariantList &values) { s().sqlValues = values; }

void clsZyAllgemein::fktShutDown()
{
    // Each step may fail; the classic routine then ended silently.
    try {
        // The connections close before bolShutDown is set and the windows unload; a throw from any
        // step skips the rest and is swallowed.
        db::close(kDaoConnection);
        db::close(kAdoConnection);
        s().bolShutDown = true;
        fktAllUnloadWindows();
    } catch (...) {
    }
}

// A content never dimensioned reads as an empty list here, while RepContentDim raises for it.
QList<RepParams> clsZyAllgemein::RepContent() const { return s().repContent.value_or(QList<RepParams>()); }
void clsZyAllgemein::setRepContent(const QList<RepParams> &value) { s().repContent = value; }

QVariant clsZyAllgemein::RepQuery() const { return s().repQuery; }
void clsZyAllgemein::setRepQuery(const QVariant &value) { s().repQuery = vb::toString(value); }

QVariant clsZyAllgemein::FocusBack() const { return s().focusBack; }
void clsZyAllgemein::setFocusBack(const QVariant &value) { s().focusBack = vb::toString(value); }

QVariant clsZyAllgemein::RepSort() const { return s().repSort; }
void clsZyAllgemein::setRepSort(const QVariant &value) { s().repSort = vb::toString(value); }

int clsZyAllgemein::fktVBAllWaechter(int intFeature, qint32 lngMandant, std::optional<QVariant> varMeldung)
{
    // Maps the result to VB's Boolean numbers: -1 for true, 0 for false.
    return fktAllWaechter(intFeature, lngMandant, std::move(varMeldung)) ? -1 : 0;
}

QVariant clsZyAllgemein::fktVBAllProtokoll(bool bolOnOff, const QString &strProtokoll, std::optional<QVariant> varTitel)
{
    // A Null title joins in as an empty text, as it did in the classic concatenation.
    std::optional<QString> title;
    // A missing title stays absent rather than becoming an empty text.
    if (varTitel)
        title = vb::isNull(*varTitel) ? QString() : vb::toString(*varTitel);
    return fktAllProtokoll(bolOnOff, strProtokoll, title);
}

QString clsZyAllgemein::fktVBAllOrtausPLZ(const QVariant &varPLZ) { return fktAllOrtausPLZ(varPLZ); }

QVariant clsZyAllgemein::fktVBAllDial(const QVariant &varTelNr) { return fktAllDial(varTelNr); }

QVariant clsZyAllgemein::fktVBAllShowSNP(std::optional<QVariant> varSNPFile)
{
    // A missing argument raises a type mismatch; a given one goes through vb::toString, whose
    // conversion rules apply.
    if (!varSNPFile)
        throw VbError(VbError::TypeMismatch);
    util::showReportSnapshot(vb::toString(*varSNPFile));
    return {};
}

QVariant clsZyAllgemein::User_lngGrpID() const { return s().typUser.lngGrpID; }
QVariant clsZyAllgemein::User_lngLevel() const { return s().typUser.lngLevel; }
QVariant clsZyAllgemein::User_strAnmeldename() const { return s().typUser.strAnmeldename; }
QVariant clsZyAllgemein::User_strName() const { return s().typUser.strName; }
QVariant clsZyAllgemein::User_strKennwort() const { return s().typUser.strKennwort; }
QVariant clsZyAllgemein::User_strAbteilung() const { return s().typUser.strAbteilung; }
QVariant clsZyAllgemein::User_strAnrede() const { return s().typUser.strAnrede; }
QVariant clsZyAllgemein::User_lngGrpSN() const { return s().typUser.lngGrpSN; }

void clsZyAllgemein::setUser_strAnmeldename(const QVariant &value) { s().typUser.strAnmeldename = vb::toString(value); }
void clsZyAllgemein::setUser_strKennwort(const QVariant &value) { s().typUser.strKennwort = vb::toString(value); }
void clsZyAllgemein::setUser_lngGrpSN(const QVariant &value) { s().typUser.lngGrpSN = vb::toLong(value); }
void clsZyAllgemein::setUser_lngLevel(const QVariant &value) { s().typUser.lngLevel = vb::toLong(value); }
void clsZyAllgemein::setUser_strAbteilung(const QVariant &value) { s().typUser.strAbteilung = vb::toString(value); }
void clsZyAllgemein::setUser_strName(const QVariant &value) { s().typUser.strName = vb::toString(value); }
void clsZyAllgemein::setUser_strAnrede(const QVariant &value) { s().typUser.strAnrede = vb::toString(value); }
void clsZyAllgemein::setUser_lngGrpID(const QVariant &value) { s().typUser.lngGrpID = vb::toLong(value); }

QVariant clsZyAllgemein::RepContentDim() const
{
    if (!s().repContent)
        throw VbError(VbError::SubscriptOutOfRange);
    // Returns the upper bound as VB reports it, one less than the count: four records give 3.
    return static_cast<qint32>(s().repContent->size() - 1);
}

void clsZyAllgemein::setRepContentDim(const QVariant &value)
{
    const qint32 upper = vb::toLong(value);
    if (upper < 0)
        throw VbError(VbError::SubscriptOutOfRange);
    // Replaces any previous content with upper + 1 default records, e.g. 3 gives indices 0 to 3
    // and 0 gives one record.
    s().repContent = QList<RepParams>(upper + 1);
}

QString clsZyAllgemein::fktVBAllPDFForm(const QString &strRepID, const QString &strID1, qint32 lngIDVorgang1,
                                        qint32 lngIDVorgang2, const QString &strFilter, bool bolOpen)
{
    return fktAllPDFForm(strRepID, strID1, lngIDVorgang1, lngIDVorgang2, lngIDVorgang1, lngIDVorgang2, strFilter,
                         bolOpen);
}

QString clsZyAllgemein::fktVBAllPDFForm2(const QString &strRepID, const QString &strID1, qint32 lngIDVorgang1,
                                         qint32 lngIDVorgang2, qint32 lngIDDatei1, qint32 lngIDDatei2,
                                         const QString &strFilter, bool bolOpen)
{
    return fktAllPDFForm(strRepID, strID1, lngIDVorgang1, lngIDVorgang2, lngIDDatei1, lngIDDatei2, strFilter, bolOpen);
}

QVariant clsZyAllgemein::fktVBAllWebUpdate() { return fktAllWebupdate(); }

QVariant clsZyAllgemein::fktVBKalender(std::optional<QVariant> varDatum1, std::optional<QVariant> varDatum2)
{
    // Without a first date the no-argument overload is used, so a second date given alone is
    // dropped.
    if (!varDatum1)
        return fktAllKalender();
    return fktAllKalender(std::move(varDatum1), std::move(varDatum2));
}

} // namespace zy
