#include "database/schema/schema.h"

// Users, their groups and the group rights behind Zy.prcGetGrpRecht. The user table
// is kept by the host's administration; the system reads it.
namespace zy::schema {

void addUsersAndRights(std::vector<Table> &tables)
{
    tables.push_back(Table{Store::Main, "tblZyUser",
                           {
                               {"USRIDX", Type::Int, true},
                               {"UsrName", Type::Text},
                               {"gesperrt", Type::Flag, false, true, "0"},
                               {"Anmeldename", Type::Text},
                               {"Anrede", Type::Text},
                               {"Abteilung", Type::Text},
                               {"Level", Type::Int},
                               {"GrpID", Type::Int},
                               {"GrpSN", Type::Int},
                           },
                           {"USRIDX"},
                           {Index{{"Anmeldename"}}}});

    tables.push_back(Table{Store::Main, "tblZyGruppen",
                           {
                               {"GrpID", Type::Int, false, true},
                               {"GrpSN", Type::Int, false, true},
                               {"Bezeichnung", Type::Text},
                           },
                           {"GrpID", "GrpSN"},
                           {}});

    // One right per group, function id and branch; branch 0 holds the right for
    // every branch that has no row of its own. Recht 0 denies, any other value grants.
    tables.push_back(Table{Store::Main, "tblGrpRechte",
                           {
                               {"GrpID", Type::Int, false, true},
                               {"GrpSN", Type::Int, false, true},
                               {"MenID", Type::Int, false, true},
                               {"Mandant", Type::Int, false, true, "0"},
                               {"Recht", Type::Int},
                           },
                           {"GrpID", "GrpSN", "MenID", "Mandant"},
                           {}});
}

} // namespace zy::schema
