#pragma once
// The selection contract: how analyses, plots and data tools receive the
// selected cells of the sheet, as a row-wise matrix (getarray, Tmyarray) or as
// separate columns (getcolumns, Tcolumns), and give the records back.
//
// Only data cells take part (columns from 4, rows from 3), as the selection
// state says (SelectionState::takesPart). Columns of type "Group" give group
// labels, never data; "String" columns are skipped by getarray and returned
// as texts by getcolumns. Each failure shows exactly one error message through
// the message sink, leaves the caller's pointer empty and returns false.

#include "numlib/records.h"
#include "shell/document/selectionstate.h"
#include "shell/document/sheet.h"

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The messages of the contract (the invalid-value message is built per cell:
// Invalid value "<normalised text>" in row <row name> column <column name>).
inline constexpr std::string_view kNoValidDataInArray = "No valid data in array";
inline constexpr std::string_view kMaxSixGroups = "Maximum six group columns allowed";
inline constexpr std::string_view kNoDataColumnsSelected = "No data columns selected";
inline constexpr std::string_view kNoValidDataInColumn = "No valid data in column "; // + column name
inline constexpr std::string_view kMaxTwoGroups = "Maximum two group columns allowed";
inline constexpr std::string_view kNoNumbers = "The selection holds no numbers";

// Normalises a cell text in place so that a number can be read from it:
// blanks and control characters removed at both ends, letters upper-cased,
// "." and "," both turned into the shared decimal separator, and a lone
// nucleotide letter A, T, C, G, U turned into 1, 2, 3, 4, 2.
void changecommas(std::string& s);

// Reads a cell text as the contract does: after changecommas, "?" and empty
// give MISSING, a finite real gives itself (the text 2147483647 thus reads as
// missing), anything else is invalid (nothing). With the decimal point as
// the shared separator, a comma followed by exactly three digits after a
// whole part other than 0 ("12,000", "-1,250E3") may be a thousands
// separator and is invalid too; "1,5", "2,25" and "0,125" read as decimals.
// `normalised` receives the normalised text.
std::optional<double> cellValue(std::string_view text, std::string& normalised);

// Reads the selection row-wise into a new record (first resetting `arr`).
// acceptempty accepts data columns without any valid value (or none at all).
// Failures, checked in this order: "No data selected"; the first invalid cell
// (columns left to right, rows top to bottom); "No valid data in array";
// "Maximum six group columns allowed".
bool getarray(const Sheet& sheet, const SelectionState& selection, numlib::TmyarrayP& arr, bool acceptempty);

// Reads the selection column by column into a new record (first resetting
// `columns`); each column keeps its own first row and length. With `silent`,
// invalid cells read as missing instead of failing. Failures, in this order:
// "No data columns selected"; per column left to right its first invalid cell
// or "No valid data in column " + name; "Maximum two group columns allowed".
// A selection of group columns only succeeds with numcolumns 0.
// With RowDetails::Skip the record holds the columns only: the row names,
// symbols and colours and the group labels are left empty (a caller that
// reads only values spares reading them for every row); the failures are
// the same.
enum class RowDetails { Fill, Skip };
bool getcolumns(const Sheet& sheet, const SelectionState& selection, numlib::TcolumnsP& columns, bool silent,
                RowDetails details = RowDetails::Fill);

// "No valid data in column " + the name of the first column whose type is
// "String" (such a column holds texts and no values); empty when there is
// none. Windows that read only values refuse such columns with it.
std::string stringcolumnerror(const numlib::Tcolumns& columns);

// kNoNumbers when no column holds a number (only texts, or only empty and
// missing cells); empty otherwise. Windows that draw or compute from the
// values refuse such a selection with it instead of showing nothing.
std::string nonumberserror(const numlib::Tcolumns& columns);

// Splits the first column of srcols by the labels of its group 1 into a new
// record, one column per label in label order, each value paired with the
// label of its own sheet row; rows with a missing label belong to no column.
// Shows nothing and cannot fail (an empty srcols gives an empty destcols).
void getgroups_ascolumns(const numlib::TcolumnsP& srcols, numlib::TcolumnsP& destcols);

// The samples of a window comparing samples: a record of one data column
// split by its group column (getgroups_ascolumns), or of two or more data
// columns as it is. An empty pointer gives an empty pointer.
numlib::TcolumnsP samplesAsColumns(numlib::TcolumnsP fetched);

// Release a record and empty the pointer; an empty pointer is accepted.
void freearray(numlib::TmyarrayP& arr);
void freecolumns(numlib::TcolumnsP& columns);

} // namespace shell
