// The statement of each keyword number. Keywords whose statements are not
// here yet run nothing.
#include "automation/FParser.h"

#include <array>

TFrmParser::TStatement StatementOf(int keyword)
{
    static const std::array<TFrmParser::TStatement, kKeywordCount> statements = [] {
        std::array<TFrmParser::TStatement, kKeywordCount> table{};
        table[kwSet] = &TFrmParser::SetVar;
        table[kwExternal] = &TFrmParser::SetExtVar;
        table[kwImportSettings] = &TFrmParser::ImportSettings;
        table[kwImportVar] = &TFrmParser::ImportVar;
        table[kwExportVar] = &TFrmParser::ExportVar;
        table[kwWait] = &TFrmParser::PWait;
        table[kwIf] = &TFrmParser::PIf;
        table[kwGoto] = &TFrmParser::PGoto;
        table[kwCall] = &TFrmParser::PCall;
        table[kwCallExternal] = &TFrmParser::PCallExternal;
        table[kwReturn] = &TFrmParser::PReturn;
        table[kwExit] = &TFrmParser::PExit;
        return table;
    }();
    return keyword >= 0 && keyword < kKeywordCount ? statements[size_t(keyword)] : nullptr;
}
