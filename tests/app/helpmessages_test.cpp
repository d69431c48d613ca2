// Every refusal and warning text a window's computation names as a constant
// appears on that window's help page, so a user who meets the message finds
// it explained. Read from the sources: a window is a src/**/*form.cpp file
// naming its page ("x.html"); its messages are the text constants
// (inline constexpr const char* kName = "...") of its computation's header
// of the same stem (pcaform.cpp: pca.h), and every constant that the window
// file or the computation's .cpp names as ns::kName: the shared refusals
// (base/refusals.h), numlib's messages, and those of the headers of its own
// folder that it (or the window's header) includes; and the texts the two
// files show or return as an error in place (error = "...",
// showError("..."), Dialogs::error("...") and their like); the refusal of a
// box read by name, or of an option declared among those constants
// ("Invalid value for <name>: enter ..."), unless the window binds that
// option to a spin box; and the refusal of a text column ("No valid data in
// column ...") where the window calls one of the shared column checks. Texts
// that end in a space are followed by a name at run time: their fixed part
// must appear.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace helpmessages_test {

const QString kSourceDir = QStringLiteral(ORVO_SOURCE_DIR);

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A C++ string literal's body as the program shows it.
QString unescape(const QString& body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const QChar c = body[++i];
        if (c == 'u' && i + 4 < body.size()) {
            out += QChar(body.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else if (c == 'n' || c == 't') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The text of adjacent C++ string literals ("a" "b").
QString literalsText(const QString& literals)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString text;
    for (auto l = literal.globalMatch(literals); l.hasNext();)
        text += unescape(l.next().captured(1));
    return text;
}

// The text constants of a header: name -> text, or name -> the qualified
// name of the constant it stands for ("base::kMissingNotSupported"). An
// option declared there (base::WholeOption, base::RealOption) counts as the
// fixed start of its refusal, "Invalid value for <caption>: enter ", by the
// name of its declaration, or of the routine that gives it; its caption a
// literal or a text constant of the header.
std::map<QString, QString> constantsOf(const QString& path)
{
    static const QRegularExpression constant(QStringLiteral(
        R"re(inline\s+constexpr\s+const\s+char\s*\*\s*(k\w+)\s*=\s*((?:\s*"(?:[^"\\]|\\.)*")+|[\w:]+)\s*;)re"));
    static const QRegularExpression option(QStringLiteral(
        R"re(\b(?:Whole|Real)Option\s+(\w+)\s*(?:\([^()]*\)\s*\{\s*return\s*)?\{\s*\.name\s*=\s*("(?:[^"\\]|\\.)*"|\w+))re"));
    static const QRegularExpression optionAlias(
        QStringLiteral(R"re(\b(?:Whole|Real)Option\s+(\w+)\s*=\s*([\w:]+)\s*;)re"));
    const QString source = readText(path);
    std::map<QString, QString> out;
    for (auto m = constant.globalMatch(source); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const QString value = match.captured(2).trimmed();
        if (!value.startsWith('"')) {
            out.emplace(match.captured(1), value);
            continue;
        }
        out.emplace(match.captured(1), QStringLiteral("\"") + literalsText(value));
    }
    std::map<QString, QString> options;
    for (auto m = option.globalMatch(source); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const QString caption = match.captured(2);
        const auto named = out.find(caption);
        const QString name = caption.startsWith('"')                               ? literalsText(caption)
                             : named != out.end() && named->second.startsWith('"') ? named->second.mid(1)
                                                                                   : QString();
        if (!name.isEmpty())
            options.emplace(match.captured(1), "\"Invalid value for " + name + ": enter ");
    }
    for (auto m = optionAlias.globalMatch(source); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const auto same = options.find(match.captured(2));
        options.emplace(match.captured(1), same != options.end() ? same->second : match.captured(2));
    }
    out.merge(options);
    return out;
}

std::map<QString, QString> constantsOfFolder(const QString& folder)
{
    std::map<QString, QString> out;
    for (const QString& file : QDir(folder).entryList({"*.h"}, QDir::Files))
        out.merge(constantsOf(folder + "/" + file));
    return out;
}

class Constants {
public:
    Constants()
        : m_base(constantsOf(kSourceDir + "/src/base/refusals.h")),
          m_numlib(constantsOfFolder(kSourceDir + "/src/numlib"))
    {
        m_base.merge(constantsOf(kSourceDir + "/src/base/options.h"));
    }
    const std::map<QString, QString>& base() const { return m_base; }
    // The text of a constant's value: its literal, or the base or numlib
    // constant it names; empty for anything else.
    QString resolve(const QString& value) const
    {
        if (value.startsWith('"'))
            return value.mid(1);
        const auto look = [&value](const std::map<QString, QString>& table, const QString& prefix) {
            const auto it = table.find(value.mid(prefix.size()));
            return value.startsWith(prefix) && it != table.end() && it->second.startsWith('"') ? it->second.mid(1)
                                                                                               : QString();
        };
        const QString fromBase = look(m_base, "base::");
        return fromBase.isEmpty() ? look(m_numlib, "numlib::") : fromBase;
    }

private:
    std::map<QString, QString> m_base, m_numlib;
};

struct Window {
    QString file; // relative to src/
    std::set<QString> pages;
    std::map<QString, QString> messages; // constant -> text
};

// Texts a window's help need not quote, by window file and constant.
const std::map<QString, QString>& exceptions()
{
    static const std::map<QString, QString> list = {
        {"geometry/fncmapsform.cpp kIconPrefix", "the start of an image address, not a message"},
        {"model/linmultimultiform.cpp kCaption", "the caption of the question for the number of dependent variables"},
        {"model/linmultimultiform.cpp mm::kCaption",
         "the caption of the question for the number of dependent variables"},
        {"geometry/circoneform.cpp kBadExpected",
         "cannot arise: the chi-squared test's expected counts are n / bins of a column with values"},
        {"plots/normprobform.cpp kZeroX",
         "cannot arise: the normal order statistic medians of two or more values differ"},
        {"diversity/abundanceform.cpp \"Zero variance on X\"", "cannot arise: the ranks of two or more species differ"},
        {"diversity/abundanceform.cpp \"Error in CHSONE - bad expected number\"",
         "cannot arise: the test takes only bins with an expected count of at least 2"},
        {"univariate/contingencyform.cpp fx::kExactNcol",
         "shown in the user's words: the report says the table has only one column"},
        {"univariate/contingencyform.cpp fx::kExactNrow",
         "shown in the user's words: the report says the table has only one row"},
        {"univariate/contingencyform.cpp fx::kExactAllZero",
         "shown in the user's words: the report says every count in the table is zero"},
        {"univariate/contingencyform.cpp fx::kExactNegative",
         "shown in the user's words: the report says the table holds negative counts"},
        {"univariate/contingencyform.cpp fx::kExactCancelled",
         "cannot arise: Cancel drops the whole run, so a cancelled exact test's report is never shown"},
        {"univariate/ANOVAform.cpp \"Zero variance on X\"",
         "cannot arise: the normal order statistic medians of two or more residuals differ"},
        {"univariate/ANOVAform.cpp \"Zero variance on Y\"",
         "cannot arise: a sample without spread is refused, so the residuals vary"},
        {"geometry/coordtransform.cpp kSelectFormats",
         "cannot arise: both format lists open on their first item whenever the window reads a selection"},
        {"geometry/griddingform.cpp kNoSemivariogram",
         "cannot arise: opening the window draws the semivariogram, which takes the model of the Model list"},
        {"geometry/griddingform.cpp gr::kNoSemivariogram",
         "cannot arise: opening the window draws the semivariogram, which takes the model of the Model list"},
        {"univariate/ANOVAform.cpp kHistogramStart",
         "cannot arise: the edges are taken only once both read as numbers; other text leaves the histogram as it is"},
        {"univariate/ANOVAform.cpp kHistogramEnd",
         "cannot arise: the edges are taken only once both read as numbers; other text leaves the histogram as it is"},
        {"univariate/combineErrorsform.cpp kStart",
         "cannot arise: a typed edge is taken when it reads as a number in order; other text leaves the plot as it is"},
        {"univariate/combineErrorsform.cpp kEnd",
         "cannot arise: a typed edge is taken when it reads as a number in order; other text leaves the plot as it is"},
        {"univariate/ANOVAform.cpp an::kHistogramStart",
         "cannot arise: the edges are taken only once both read as numbers; other text leaves the histogram as it is"},
        {"univariate/ANOVAform.cpp an::kHistogramEnd",
         "cannot arise: the edges are taken only once both read as numbers; other text leaves the histogram as it is"},
        {"univariate/combineErrorsform.cpp combineerrors::kStart",
         "cannot arise: a typed edge is taken when it reads as a number in order; other text leaves the plot as it is"},
        {"univariate/combineErrorsform.cpp combineerrors::kEnd",
         "cannot arise: a typed edge is taken when it reads as a number in order; other text leaves the plot as it is"},
        {"geometry/circoneform.cpp cr::kPlotBins",
         "cannot arise: a typed count is taken when it lies in range; other text leaves the rose as it is"},
        {"geometry/griddingform.cpp sv::kNugget",
         "cannot arise: each semivariogram box is applied as typed when it gives a value; other text is not taken"},
        {"geometry/griddingform.cpp sv::kRange",
         "cannot arise: each semivariogram box is applied as typed when it gives a value; other text is not taken"},
        {"geometry/griddingform.cpp sv::kScale",
         "cannot arise: each semivariogram box is applied as typed when it gives a value; other text is not taken"},
        {"geometry/griddingform.cpp sv::kBins",
         "cannot arise: each semivariogram box is applied as typed when it gives a value; other text is not taken"},
        {"multivariate/parsimonyform.cpp kInvalidNumber",
         "cannot arise: the reorderings box refuses a negative count before the search starts"},
    };
    return list;
}

// The constants of the headers of its own folder that a window file
// includes, by the names the file gives their namespaces: "bd" after
// "namespace bd = diversity::betadiv;", and the innermost name itself
// ("betadiv").
std::map<QString, std::map<QString, QString>> localConstants(const QString& path, const QString& text)
{
    static const QRegularExpression include(QStringLiteral(R"re(#include\s+"([^"]+\.h)")re"));
    static const QRegularExpression alias(QStringLiteral(R"re(\bnamespace\s+(\w+)\s*=\s*([\w:]+)\s*;)re"));
    static const QRegularExpression opened(QStringLiteral(R"re(\bnamespace\s+([\w:]+)\s*\{)re"));
    const QString folder = QFileInfo(path).absolutePath();
    std::map<QString, QStringList> names; // innermost namespace -> names the file uses for it
    for (auto m = alias.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        names[match.captured(2).section("::", -1)] << match.captured(1);
    }
    std::map<QString, std::map<QString, QString>> out;
    for (auto m = include.globalMatch(text); m.hasNext();) {
        const QString header = kSourceDir + "/src/" + m.next().captured(1);
        if (QFileInfo(header).absolutePath() != folder || header.endsWith("form.h"))
            continue;
        const QString source = readText(header);
        const auto constants = constantsOf(header);
        for (auto n = opened.globalMatch(source); n.hasNext();) {
            const QString inner = n.next().captured(1).section("::", -1);
            for (const QString& name : names[inner] + QStringList{inner})
                out[name].insert(constants.begin(), constants.end());
        }
    }
    return out;
}

// The refusal of a "String" column among the selected ones, which the
// shared column checks give: the sheet's own text, read from its header.
QString textColumnRefusal()
{
    static const QRegularExpression constant(QStringLiteral(R"re(kNoValidDataInColumn\s*=\s*"((?:[^"\\]|\\.)*)")re"));
    return unescape(constant.match(readText(kSourceDir + "/src/shell/document/selection.h")).captured(1));
}

// A window that calls a shared column check, or derives from the kit that
// calls it, can refuse a text column.
bool checksTextColumns(const QString& windowText)
{
    static const QRegularExpression check(QStringLiteral(
        R"re(\b(?:stringcolumnerror|columnsRefusal|fetchColumns|fetchPairs|takePairs|CircPairKit)\b)re"));
    return check.match(windowText).hasMatch();
}

// The declared options a window binds to a spin box, by name without
// namespace: the box keeps its value in the declared range, so their refusal
// never shows.
std::set<QString> spinBound(const QString& windowText)
{
    static const QRegularExpression bound(
        QStringLiteral(R"re(\.whole\(([^;]*?),\s*&[\w:]+\s*,\s*(?:\w+::)*(\w+)\s*\))re"));
    std::set<QString> out;
    for (auto m = bound.globalMatch(windowText); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const QString box = match.captured(1).trimmed();
        const QRegularExpression declaredSpin("QSpinBox\\s*\\*\\s*" + QRegularExpression::escape(box) + "\\b");
        if (box.contains("spinBox(") || box.contains("QSpinBox(") || declaredSpin.match(windowText).hasMatch())
            out.insert(match.captured(2));
    }
    return out;
}

std::vector<Window> windows(const Constants& constants)
{
    static const QRegularExpression page(QStringLiteral(R"re("([A-Za-z0-9_\-]+\.html))re"));
    static const QRegularExpression shown(QStringLiteral(
        R"re((?:\berror\s*=|showError\(|showWarning\(|Dialogs::error\(|Dialogs::warning\(|refused\()\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression used(QStringLiteral(R"re(\b(\w+)::(k[A-Z]\w*)\b)re"));
    // A box read as a whole number, or refused in the shared form, by its
    // name: "Invalid value for <name>: enter ..." (what follows depends on
    // the range).
    static const QRegularExpression typed(
        QStringLiteral(R"re(\b(?:readCount\s*\([^;]*?|invalidValue\s*\(\s*)"((?:[^"\\]|\\.)*)"\s*[,)])re"));
    std::vector<Window> out;
    QDirIterator it(kSourceDir + "/src", {"*form.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readText(path);
        Window w;
        w.file = QDir(kSourceDir + "/src").relativeFilePath(path);
        const QString stem = path.left(path.size() - QStringLiteral("form.cpp").size());
        const QString header = readText(stem + "form.h");
        // The page: in the window's description, or named in its source.
        for (auto m = page.globalMatch(header + text); m.hasNext();)
            w.pages.insert(m.next().captured(1));
        if (w.pages.empty())
            continue;
        const std::set<QString> spun = spinBound(header + text);
        const auto add = [&](const QString& name, const QString& value) {
            const QString message = constants.resolve(value);
            if (spun.count(name.section("::", -1)) && message.startsWith("Invalid value for "))
                return;
            if (!message.trimmed().isEmpty() && !message.contains('<'))
                w.messages[name] = message;
        };
        if (checksTextColumns(text))
            add("shell::kNoValidDataInColumn", "\"" + textColumnRefusal());
        const QString computationHeader = readText(stem + ".h");
        for (const auto& [name, value] : constantsOf(stem + ".h"))
            add(name, value);
        // The texts the window and its computation show or return as an
        // error in place, and the constants they name, by the namespaces
        // their includes (and the computation header's) open.
        for (const QString& file : {path, stem + ".cpp"}) {
            const QString source = readText(file);
            for (auto m = shown.globalMatch(source); m.hasNext();) {
                const QString text = literalsText(m.next().captured(1));
                add("\"" + text + "\"", "\"" + text);
            }
            for (auto m = typed.globalMatch(source); m.hasNext();) {
                const QString name = unescape(m.next().captured(1));
                add("box " + name, "\"Invalid value for " + name + ": enter ");
            }
            const auto local = localConstants(file, source + computationHeader + (file == path ? header : QString()));
            for (auto m = used.globalMatch(source); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString ns = match.captured(1), name = match.captured(2);
                const QString qualified = ns + "::" + name;
                if (ns == "base" || ns == "numlib") {
                    add(qualified, qualified);
                } else if (const auto n = local.find(ns); n != local.end()) {
                    if (const auto c = n->second.find(name); c != n->second.end())
                        add(qualified, c->second);
                }
            }
        }
        out.push_back(std::move(w));
    }
    return out;
}

// A page's text as a reader sees it: tags gone, entities decoded, blanks
// collapsed to single spaces.
QString pageText(const QString& page)
{
    QTextDocument doc;
    doc.setHtml(readText(kSourceDir + "/docs/help/" + page));
    return doc.toPlainText().replace(QChar(0x00A0), ' ').simplified();
}

TEST(HelpMessages, EveryMessageOfAWindowsComputationIsOnItsPage)
{
    const Constants constants;
    const std::vector<Window> found = windows(constants);
    std::map<QString, QString> texts;
    std::size_t checked = 0;
    for (const Window& w : found) {
        for (const QString& page : w.pages) {
            if (!QFile::exists(kSourceDir + "/docs/help/" + page))
                continue;
            if (!texts.count(page))
                texts[page] = pageText(page);
            for (const auto& [name, message] : w.messages) {
                if (exceptions().count(w.file + " " + name))
                    continue;
                ++checked;
                EXPECT_TRUE(texts[page].contains(message.simplified()))
                    << page.toStdString() << " does not say \"" << message.toStdString() << "\", which "
                    << w.file.toStdString() << " can show (" << name.toStdString() << ")";
            }
        }
    }
    // A scan that finds next to nothing has lost its way in the sources; and
    // the texts as the program shows them: an escaped character, a text split
    // over two literals, a constant that stands for a shared refusal.
    EXPECT_GT(found.size(), 100u) << "too few windows found: is ORVO_SOURCE_DIR right?";
    EXPECT_GT(checked, 200u) << "too few messages found: has the form of the constants changed?";
    const auto collected = [&found](const QString& file) {
        QStringList out;
        for (const Window& w : found)
            if (w.file == file)
                for (const auto& entry : w.messages)
                    out << entry.second;
        return out;
    };
    EXPECT_TRUE(collected("model/pglsform.cpp")
                    .contains(QStringLiteral("Matrix X") + QChar(0x00B4) + "C^(-1)X not invertible - failed"));
    EXPECT_TRUE(collected("univariate/twowayANOVAform.cpp")
                    .contains("Need more than one value for each level combination (use 2-way ANOVA without "
                              "replication)"));
    EXPECT_TRUE(collected("multivariate/waform.cpp").contains("Missing values not supported"));
    EXPECT_EQ(textColumnRefusal(), "No valid data in column ");
    EXPECT_TRUE(collected("geometry/circcorrform.cpp").contains(textColumnRefusal()));
    // The refusals of declared options: one of the computation's header, one
    // standing for a shared declaration, one given by a routine whose caption
    // is a text constant.
    EXPECT_TRUE(collected("multivariate/umapform.cpp").contains("Invalid value for UMAP iterations: enter "));
    EXPECT_TRUE(collected("multivariate/mantelform.cpp").contains("Invalid value for Permutation N: enter "));
    EXPECT_TRUE(
        collected("model/linmultimultiform.cpp").contains("Invalid value for Number of dependent vars: enter "));
    // A spin box keeps to its range: its option's refusal is not the page's
    // to explain (one made in place, one named by the window's header).
    EXPECT_FALSE(collected("model/polynomialform.cpp").contains("Invalid value for Order: enter "));
    EXPECT_FALSE(collected("multivariate/detrendform.cpp").contains("Invalid value for Segments: enter "));
    EXPECT_TRUE(collected("geometry/griddingform.cpp").contains("Invalid value for Columns: enter "));
    // Named through a header that only the window's own header includes.
    EXPECT_TRUE(collected("geometry/griddingform.cpp").contains("Invalid value for Nugget: enter "));
}

} // namespace helpmessages_test
