#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace zy {

// The general public class of ZyPers. All instances share one session state, so a
// library that creates its own instance sees what the host set through another.
// Property lets convert their value as the classic run-time did and raise
// zy::VbError (13 type mismatch, 94 invalid use of Null, 9 subscript out of range)
// when it cannot be converted; the stored value then stays as it was.
class ZY_EXPORT clsZyAllgemein {
public:
    QVariant Mandant() const;
    void setMandant(const QVariant &value);
    QVariant Tarifgebiet() const;
    void setTarifgebiet(const QVariant &value);
    QVariant PsyVAnschrift() const;
    void setPsyVAnschrift(const QVariant &value);

    QVariant fktPsySet(int intI, int intJ, const QVariant &varWert);
    QVariant fktPsyGet(int intI, int intJ) const;

    bool fktDBInit(const QString &strDAOConnect, const QString &strADOConnect);
    QVariant fktVBErrorHandler(const QString &strFunktion, const QString &strSQL, int intZeile);
    QVariant fktVBAllSetClipboard(const QString &strText);
    QVariant fktVBMsg(const QString &strMsgText, std::optional<QVariant> varProg = std::nullopt);
    QVariant fktVBISQL();
    QVariant fktVBEXEC(const QVariant &varDatei);
    QVariant fktVBAllHelp(const QString &strHilfeID);

    RepParams AccConnect() const;
    void setAccConnect(const QVariant &kind);

    QVariant Kalender() const;
    void setKalender(const QVariant &value);
    QVariant USRIDX() const;
    void setUSRIDX(const QVariant &value);
    QVariant SQL() const;
    void setSQL(const QVariant &value); // clears SQLValues
    // The values bound to the "?" of SQL, set after it.
    QVariantList SQLValues() const;
    void setSQLValues(const QVariantList &values);

    void fktShutDown();

    QList<RepParams> RepContent() const; // VbError 9 before it was dimensioned
    void setRepContent(const QList<RepParams> &value);
    QVariant RepQuery() const;
    void setRepQuery(const QVariant &value);
    QVariant FocusBack() const;
    void setFocusBack(const QVariant &value);
    QVariant RepSort() const;
    void setRepSort(const QVariant &value);

    int fktVBAllWaechter(int intFeature, qint32 lngMandant, std::optional<QVariant> varMeldung = std::nullopt);
    QVariant fktVBAllProtokoll(bool bolOnOff, const QString &strProtokoll, std::optional<QVariant> varTitel = std::nullopt);
    QString fktVBAllOrtausPLZ(const QVariant &varPLZ);
    QVariant fktVBAllDial(const QVariant &varTelNr);
    // Shows a report snapshot file; without an argument it raises VbError 13.
    QVariant fktVBAllShowSNP(std::optional<QVariant> varSNPFile = std::nullopt);

    QVariant User_lngGrpID() const;
    QVariant User_lngLevel() const;
    QVariant User_strAnmeldename() const;
    QVariant User_strName() const;
    QVariant User_strKennwort() const;
    QVariant User_strAbteilung() const;
    QVariant User_strAnrede() const;
    QVariant User_lngGrpSN() const;
    void setUser_strAnmeldename(const QVariant &value);
    void setUser_strKennwort(const QVariant &value);
    void setUser_lngGrpSN(const QVariant &value);
    void setUser_lngLevel(const QVariant &value);
    void setUser_strAbteilung(const QVariant &value);
    void setUser_strName(const QVariant &value);
    void setUser_strAnrede(const QVariant &value);
    void setUser_lngGrpID(const QVariant &value);

    // Fills a PDF form (fktAllPDFForm) with the record ids as the file ids too.
    QString fktVBAllPDFForm(const QString &strRepID, const QString &strID1, qint32 lngIDVorgang1,
                            qint32 lngIDVorgang2, const QString &strFilter, bool bolOpen);
    QString fktVBAllPDFForm2(const QString &strRepID, const QString &strID1, qint32 lngIDVorgang1,
                             qint32 lngIDVorgang2, qint32 lngIDDatei1, qint32 lngIDDatei2, const QString &strFilter,
                             bool bolOpen);

    QVariant RepContentDim() const; // VbError 9 before it was dimensioned
    void setRepContentDim(const QVariant &value);

    // The online update check (fktAllWebupdate).
    QVariant fktVBAllWebUpdate();
    // The calendar picker (fktAllKalender); without varDatum1 both dates are missing.
    QVariant fktVBKalender(std::optional<QVariant> varDatum1 = std::nullopt,
                           std::optional<QVariant> varDatum2 = std::nullopt);
};

} // namespace zy
