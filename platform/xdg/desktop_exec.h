#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Exec key of a desktop entry, at the level of its own quoting (the key file's escaping
// of backslashes and line breaks comes on top, from the key file writer and reader).

// One argument, quoted so that the desktop passes it on unchanged: in double quotes, with '"',
// '`', '$' and '\' escaped by a backslash and '%' doubled.
std::string QuoteExecArgument(std::string_view argument);

// The Exec value that starts `program` with the disc's URIs. GIO looks for an entry's program
// under the Exec text with the quoting undone but "%%" not yet read as '%', and ignores the
// entry when it finds none; a program whose path holds a '%' is therefore started through
// /bin/sh, which is given the path as an argument.
std::string ExecLine(std::string_view program);

// The arguments of an Exec value with the quoting undone, the field codes (%U, %f, …) left out
// and "%%" read as '%'; empty when the quoting is broken. A program started through the shell
// as ExecLine writes it comes back as itself.
std::vector<std::string> ExecArguments(std::string_view exec);
