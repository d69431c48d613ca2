#pragma once
// Distances between rows whose columns are of several kinds. The columns are
// split by their type text ("-" continuous or unspecified, "Ordinal",
// "Nominal", "Binary"; any other type takes no part); each kind is measured
// on its own columns with the index chosen for it, and each cell is the mean
// of the kinds' distances weighted by their numbers of columns.
//
// The four choices come from the user through a chooser hook, the way
// messages go through the message sink: the window kit installs a chooser
// that shows the settings window modally; tests install a scripted one.
// Within a MixedChoiceScope only the first call that asks reaches the chooser
// and later calls reuse its answer, so one operation asks once.

#include "base/arrays.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace numlib {

// The option lists of the four kinds, in the settings window's order.
inline constexpr std::array<std::string_view, 18> kMixedContinuousNames = {
    "Gower",  "Chord",     "Bray-Curtis", "Cosine",     "Morisita", "Horn",       "Correlation",        "Rho",
    "Dice",   "Jaccard",   "Ochiai",      "Kulczynski", "Simpson",  "Raup-Crick", "Hamming/p-distance", "Jukes-Cantor",
    "Kimura", "Tajima-Nei"};
inline constexpr std::array<std::string_view, 5> kMixedOrdinalNames = {"Gower", "Correlation", "Rho", "Hamming",
                                                                       "Chord"};
inline constexpr std::array<std::string_view, 4> kMixedNominalNames = {"Hamming/p-distance", "Jukes-Cantor", "Kimura",
                                                                       "Tajima-Nei"};
inline constexpr std::array<std::string_view, 7> kMixedBinaryNames = {
    "Jaccard", "Dice", "Ochiai", "Kulczynski", "Simpson", "Raup-Crick", "Hamming/p-distance"};

inline constexpr const char* kTooManyUnknowns = "Matrix contains too many unknowns";

// Columns of each kind.
struct MixedCounts {
    int numcont = 0;
    int numord = 0;
    int numnom = 0;
    int numbin = 0;
};

// 0-based positions in the four option lists.
struct MixedChoices {
    int cont = 0;
    int ordinal = 0;
    int nominal = 0;
    int binary = 0;
    bool operator==(const MixedChoices&) const = default;
};

// Counts the columns of each kind among all entries of datatypes.
MixedCounts countmixedtypes(const StringList& datatypes);

// Asks the user for the choices of the kinds present among the column types
// (the lists of absent kinds are not offered). owner is the calling window as
// an opaque handle, the dialog's parent.
using MixedChooser = std::function<MixedChoices(const StringList& datatypes, void* owner)>;

// Installs the chooser (at start-up, or by a test); returns the previous one.
// Without a chooser every list keeps its first entry.
MixedChooser setmixedchooser(MixedChooser chooser);

// One operation's choices. The first call inside the scope that asks keeps
// its answer for every later call on the same thread. A scope opened inside
// another on the same thread joins it.
class MixedChoiceScope {
public:
    MixedChoiceScope();
    // A worker task's scope, which never asks: `given` is the answer asked on
    // the GUI thread before the task started; without one, calls take the
    // lists' first entries.
    explicit MixedChoiceScope(std::optional<MixedChoices> given);
    ~MixedChoiceScope();
    MixedChoiceScope(const MixedChoiceScope&) = delete;
    MixedChoiceScope& operator=(const MixedChoiceScope&) = delete;

    // The answer kept so far by the scope in force on this thread.
    static std::optional<MixedChoices> current();

    struct State;

private:
    State* m_state = nullptr;
    State* m_previous = nullptr;
    bool m_joined = false;
};

// The choices for columns of these types, asked as mixeddist asks them (the
// scope's answer when it has one, else the chooser). Lets a window ask on the
// GUI thread before it starts a task that computes a mixed matrix.
MixedChoices askmixedchoices(const StringList& datatypes, void* owner);

// The mixed-type distance of the rows of data (1..n, columns 1..m) into
// result ((n + 1) x (n + 1)). datatypes[c - 1] is the type of column c.
// usegiven false: the four choices are set to 0, asked (see above), and the
// choice of each kind present is written back; usegiven true: the choices
// passed in are used. Each kind's index runs silently on the kind's columns;
// a kind whose index fails (or whose choice is out of its list) gets weight
// 0. With no weight left, "Matrix contains too many unknowns" goes to the
// message sink and errflag = 1 (only ever set).
void mixeddist(const TarrayDD& data, TarrayDD& result, int n, int m, const StringList& datatypes, int& errflag,
               bool usegiven, int& contchoice, int& ordchoice, int& nomchoice, int& binchoice, void* owner);

// mixeddist with usegiven false, then 1 - d in every cell while errflag is 0.
void mixedsim(const TarrayDD& data, TarrayDD& result, int n, int m, const StringList& datatypes, int& errflag,
              bool usegiven, int& contchoice, int& ordchoice, int& nomchoice, int& binchoice, void* owner);

} // namespace numlib
