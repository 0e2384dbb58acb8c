#ifndef QUORVANE_VIRTUAL_TABLE_MODULE_H
#define QUORVANE_VIRTUAL_TABLE_MODULE_H

#include <string>

// The module of a virtual table, in lower case, read from the text that the
// schema keeps of its CREATE VIRTUAL TABLE statement; empty for any other
// text. The schema's text is all it takes: the library need not have the module.
std::string virtual_table_module(const std::string& sql);

enum class shadow_table { yes, no, unknown_module };

// Whether the table named after a virtual table of module, with suffix after
// the virtual table's name and '_', is one that the module keeps its data in:
// the shadow tables that SQLite documents for the modules it brings (fts3,
// fts4, fts5, rtree, rtree_i32, geopoly), in any case of the suffix.
shadow_table documented_shadow(const std::string& module, const std::string& suffix);

#endif
