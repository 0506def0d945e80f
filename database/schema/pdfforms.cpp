#include "database/schema/schema.h"

// The PDF form catalogue: per form, the template file and the fields to fill, from a
// statement (database fields), as fixed text, or left to the caller.
namespace zy::schema {

void addPdfForms(std::vector<Table> &tables)
{
    constexpr int v = 2;
    tables.push_back({Store::Main,
                      "tblPDFRepFields",
                      {
                          {"RepFieldID", Type::Int, true, false, nullptr, v},
                          {"RepID", Type::Text, false, false, nullptr, v},
                          {"RepFilename", Type::Text, false, false, nullptr, v},
                          {"DBTable", Type::LongText, false, false, nullptr, v},
                          {"DBField", Type::Text, false, false, nullptr, v},
                          {"DBTyp", Type::Text, false, false, nullptr, v},
                          {"RepField", Type::Text, false, false, nullptr, v},
                      },
                      {"RepFieldID"},
                      // The rows of one form.
                      {{{"RepID"}, false, nullptr, nullptr, v}},
                      {},
                      v});
}

} // namespace zy::schema
