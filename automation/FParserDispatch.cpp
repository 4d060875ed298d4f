// The statement of each keyword number. Keywords whose statements are not
// here yet run nothing.
#include "automation/FParser.h"

#include <array>
#include <utility>

namespace {

using TEntry = std::pair<const char*, TFrmParser::TStatement>;

// Pairs each keyword with the member that runs it. The order of the rows is free, because
// StatementOf files each one under the number GetKeyword returns for its name. That number is used
// as an index without a check, so each name here must be one that GetKeyword knows. If a name
// stood here twice, the later row would win. The member names do not always follow the keywords
// ("extractname" runs PExtractName, "char" runs PPChar), so look up a statement here rather than
// by its name.
const TEntry kStatements[] = {
    {"set", &TFrmParser::SetVar},
    {"external", &TFrmParser::SetExtVar},
    {"importsettings", &TFrmParser::ImportSettings},
    {"importvar", &TFrmParser::ImportVar},
    {"exportvar", &TFrmParser::ExportVar},
    {"embed", &TFrmParser::Embed},
    {"openbody", &TFrmParser::OpenBody},
    {"savebody", &TFrmParser::SaveBody},
    {"quotebody", &TFrmParser::QuoteBody},
    {"unquotebody", &TFrmParser::UnquoteBody},
    {"replacenbsp", &TFrmParser::ReplaceNBSP},
    {"extractname", &TFrmParser::PExtractName},
    {"extractemail", &TFrmParser::PExtractEmail},
    {"readcsv", &TFrmParser::ReadCSV},
    {"writecsv", &TFrmParser::WriteCSV},
    {"readaccount", &TFrmParser::ReadAccount},
    {"readfullname", &TFrmParser::ReadFullname},
    {"reademail", &TFrmParser::ReadEmail},
    {"readpopserver", &TFrmParser::ReadPOPServer},
    {"readpoplogin", &TFrmParser::ReadPOPLogin},
    {"readpassword", &TFrmParser::ReadPassword},
    {"readsmtp", &TFrmParser::ReadSMTP},
    {"readsignature", &TFrmParser::ReadSignature},
    {"readaccounttag", &TFrmParser::ReadAccountTag},
    {"setaccount", &TFrmParser::SetAccount},
    {"setfullname", &TFrmParser::SetFullname},
    {"setemail", &TFrmParser::SetEmail},
    {"setpopserver", &TFrmParser::SetPOPServer},
    {"setpoplogin", &TFrmParser::SetPOPLogin},
    {"setpassword", &TFrmParser::SetPassword},
    {"setsmtp", &TFrmParser::SetSMTP},
    {"setsignature", &TFrmParser::SetSignature},
    {"setaccounttag", &TFrmParser::SetAccountTag},
    {"setencryptionpassword", &TFrmParser::SetEncryptionPassword},
    {"addstrings", &TFrmParser::AddStrings},
    {"addintegers", &TFrmParser::AddIntegers},
    {"inc", &TFrmParser::PInc},
    {"dec", &TFrmParser::PDec},
    {"multiply", &TFrmParser::Multiply},
    {"divide", &TFrmParser::Divide},
    {"subintegers", &TFrmParser::SubIntegers},
    {"substrings", &TFrmParser::SubStrings},
    {"sin", &TFrmParser::PSin},
    {"cos", &TFrmParser::PCos},
    {"tan", &TFrmParser::PTan},
    {"and", &TFrmParser::PAnd},
    {"or", &TFrmParser::POr},
    {"xor", &TFrmParser::PXor},
    {"not", &TFrmParser::PNot},
    {"lowercase", &TFrmParser::PLowercase},
    {"uppercase", &TFrmParser::PUppercase},
    {"trim", &TFrmParser::PTrim},
    {"trimlines", &TFrmParser::PTrimLines},
    {"insertstring", &TFrmParser::InsertString},
    {"insertline", &TFrmParser::InsertLine},
    {"stringpos", &TFrmParser::StringPos},
    {"charcount", &TFrmParser::CharCount},
    {"linepos", &TFrmParser::LinePos},
    {"linecount", &TFrmParser::LineCount},
    {"getline", &TFrmParser::GetLine},
    {"deleteline", &TFrmParser::DeleteLine},
    {"locateline", &TFrmParser::LocateLine},
    {"chopstring", &TFrmParser::ChopString},
    {"char", &TFrmParser::PPChar},
    {"inttochar", &TFrmParser::PIntToChar},
    {"chartoint", &TFrmParser::PCharToInt},
    {"isnumber", &TFrmParser::IsNumber},
    {"isboolean", &TFrmParser::IsBoolean},
    {"random", &TFrmParser::PRandom},
    {"getdate", &TFrmParser::GetDate},
    {"gettime", &TFrmParser::GetTime},
    {"subdays", &TFrmParser::SubDays},
    {"deletefile", &TFrmParser::PDeleteFile},
    {"fileexists", &TFrmParser::PFileExists},
    {"dirlist", &TFrmParser::PDirList},
    {"filesize", &TFrmParser::PFileSize},
    {"wait", &TFrmParser::PWait},
    {"appendtofile", &TFrmParser::AppendToFile},
    {"if", &TFrmParser::PIf},
    {"goto", &TFrmParser::PGoto},
    {"call", &TFrmParser::PCall},
    {"callexternal", &TFrmParser::PCallExternal},
    {"return", &TFrmParser::PReturn},
    {"exit", &TFrmParser::PExit},
};

} // namespace

// Turns a keyword number into the member to call on the parser. The result is null for a number
// outside the table and for a keyword without a row, so the caller has to test it before the call.
// Each statement takes the tokens and the current line by reference; through the latter a
// statement such as Embed moves the run forward.
TFrmParser::TStatement StatementOf(int keyword)
{
    // Built once, on the first call, and only read after that. Later calls cost one range check
    // and one array access instead of a search by name.
    static const std::array<TFrmParser::TStatement, kKeywordCount> statements = [] {
        // The empty braces set all entries to null. Without them the keywords that have no row
        // would hold undefined pointers instead of the null that marks them.
        std::array<TFrmParser::TStatement, kKeywordCount> table{};
        for (const auto& [name, statement] : kStatements)
            table[size_t(GetKeyword(name))] = statement;
        return table;
    }();
    // The range is checked before the cast, as a negative number would turn into a huge index.
    return keyword >= 0 && keyword < kKeywordCount ? statements[size_t(keyword)] : nullptr;
}
