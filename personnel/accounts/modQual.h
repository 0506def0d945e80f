#pragma once
#include "platform/zyexport.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

// Module routines of the qualification catalogue and the qualification trees
// (window frmQualKat).
namespace zy {

// A node of the two trees with the ids it stands for. The key text holds the ids
// zero-padded to 6 digits and the installation numbers to 4; routines take the ids
// from here, never from the key, so larger ids work as well.
struct ZY_EXPORT QualNode {
    enum Kind { None, Root, Category, Qualification, Rating };
    Kind kind = None;
    qint64 categoryId = 0; // QualKID of a category or qualification
    qint64 categorySn = 0;
    qint64 id = 0;         // QualID of a qualification, QualNID of a rating
    qint64 sn = 0;

    static QualNode category(qint64 kid, qint64 ksn);
    static QualNode qualification(qint64 kid, qint64 ksn, qint64 qid, qint64 qsn);
    static QualNode rating(qint64 nid, qint64 nsn);

    // "L1", "Q0…", "Q1…", "QN…"; empty for None.
    QString key() const;
    // "Y" for a qualification (an assignment can be removed), else "N".
    QString marker() const { return kind == Qualification ? QStringLiteral("Y") : QStringLiteral("N"); }
};

// Opens frmQualKat for the owner (kind 0 employee, 1 applicant, 2 client, 3 customer,
// 4 prospect; number 0: the catalogue alone) and builds both trees and the category
// picker. Number or group not numeric: nothing. Failures go to the error routine.
ZY_EXPORT void fktPerQualQShow(const QVariant &number, const QVariant &group, int kind);
// Fills the right tree with the ratings of the node's category (category and
// qualification nodes only).
ZY_EXPORT void fktPerQualNShow(const QualNode &node);
// Gives the qualification the rating for the owner: one row per owner and
// qualification, whoever writes at the same time.
ZY_EXPORT void fktPerQualNAssign(const QualNode &rating, const QualNode &qualification, const QVariant &number,
                                 const QVariant &group, int kind);
// Removes the owner's assignment of the qualification after a question.
ZY_EXPORT void fktPerQualDelete(const QualNode &qualification, const QVariant &number, const QVariant &group,
                                int kind);

// Loads the grid with a catalogue level: 0 categories, 1 qualifications and 2 ratings
// of the picked category, 3 chapters. Throws what fails (the callers report it).
ZY_EXPORT void fktPerQualKatLaden(int level);
// A new entry at the chosen level, after a question.
ZY_EXPORT void fktPerQualNeu();
// Deletes the grid's current row at the chosen level, after the questions; the
// database removes what depends on it.
ZY_EXPORT void fktPerQualLöschen();

} // namespace zy
