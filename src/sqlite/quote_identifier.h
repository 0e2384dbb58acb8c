#ifndef QUORVANE_SQLITE_QUOTE_IDENTIFIER_H
#define QUORVANE_SQLITE_QUOTE_IDENTIFIER_H

#include <string>

namespace sqlite {

// The name as an SQL identifier: in double quotes, each inner double quote doubled.
std::string quote_identifier(const std::string& name);

// The name as the statements write it: bare when it is the word plain (the
// entry point's statements have always written their own columns so), else
// quoted.
std::string name_in_sql(const std::string& name, const char* plain);

// Whether two names are one to SQLite, which folds ASCII letters to one case.
bool same_name(const std::string& a, const std::string& b);

}  // namespace sqlite

#endif
