#ifndef QUORVANE_SQLITE_QUOTE_IDENTIFIER_H
#define QUORVANE_SQLITE_QUOTE_IDENTIFIER_H

#include <string>

namespace sqlite {

// The name as an SQL identifier: in double quotes, each inner double quote doubled.
std::string quote_identifier(const std::string& name);

}  // namespace sqlite

#endif
