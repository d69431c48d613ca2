/*
 * Lets a script read and write the spreadsheet and start menu commands. The array, group, symbol
 * and label routines answer from the selection snapshot held by the form, while the single-column
 * read and the cell write go straight to the sheet of the main window's document. Cell writes are
 * batched on the form so that the view hears of them together, and clickmenu has the view brought
 * up to date before it runs a command. Menu commands are found by their upper-case text in a fixed
 * table that gives the component name the main window understands. When there is no snapshot or
 * document, a reading routine returns 0 and a write does nothing, so the script carries on.
 */
#include "scripting/scriptsheet.h"

#include "base/messages.h"
#include "base/textcodec.h"
#include "graph/core/symbolnames.h"
#include "scripting/scriptarrays.h"
#include "scripting/scriptform.h"
#include "scripting/scriptoutputform.h"
#include "scripting/sheetcells.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"
#include "ui/mainservices.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

namespace scripting {

// In the order they are compared.
const std::array<MenuKey, kMenuKeyCount> kMenuKeys = {{
    {"OPEN", "MenuOpen"},
    {"NEW", "MenuNew"},
    {"SAVE", "MenuSave"},
    {"SAVE AS", "MenuSaveAs"},
    {"EXIT", "MenuExit"},
    {"CUT", "MenuItemCut"},
    {"COPY", "MenuItemCopy"},
    {"PASTE", "MenuItemPaste"},
    {"SELECT ALL", "MenuItemSelall"},
    {"TRANSPOSE", "MenuItemTranspose"},
    {"SORT ASCENDING", "sortascMenuItem"},
    {"SORT DESCENDING", "MenuItemSortdesc"},
    {"LOG", "MenuItemLogtrans"},
    {"SUBTRACT MEAN", "MenuItemSubtractmean"},
    {"REMOVE TREND", "MenuItemRemovetrend"},
    {"CONVERT TO RANKS", "MenuItemRank"},
    {"ROW PERCENTAGE", "MenuItemRowperc"},
    {"ROW NORMALIZE LENGTH", "MenuItemRownormalize"},
    {"BOX-COX", "MenuItemBoxcox"},
    {"COMPOSITIONAL DATA TRANSFORMS", "MenuItemCompositional"},
    {"REMOVE SIZE FROM DISTANCES", "MenuItemRemSizeDist"},
    {"PROCRUSTES", "MenuItemProcrustes"},
    {"BOOKSTEIN FITTING", "MenuItemBookstein"},
    {"LANDMARKS TRANSFORM", "MenuItemLMtrans"},
    {"REGULAR INTERPOLATION", "MenuItemReginter"},
    {"EVALUATE EXPRESSION", "MenuItemExpr"},
    {"GRAPH", "Graph"},
    {"XY GRAPH", "XYGraph"},
    {"XY GRAPH WITH ERROR BARS", "XYGraphError"},
    {"HISTOGRAM", "Histogram"},
    {"BARCHART/BOXPLOT", "Boxplot"},
    {"PIE CHART", "MenuItemPiechart"},
    {"STACKED CHART", "Stackedchart"},
    {"PERCENTILES", "Percentiles"},
    {"NORMAL PROBABILITY PLOT", "Normalprob"},
    {"TERNARY PLOT", "Ternary"},
    {"BUBBLE PLOT", "Bubble"},
    {"MATRIX PLOT", "Matrixplot"},
    {"MOSAIC PLOT", "MenuItemMosaic"},
    {"VENN DIAGRAM", "MenuItemVenn"},
    {"RADAR CHART", "MenuItemRadar"},
    {"POLAR PLOT", "MenuItemPolar"},
    {"NETWORK PLOT", "MenuItemNetwork"},
    {"SCATTER/BUBBLE/LINE", "MenuItem3dPlot"},
    {"SURFACE PLOT", "MenuItemSurface"},
    {"PARAMETRIC SURFACE", "MenuItemParamsurf"},
    {"GRAPHICS BASKET", "MenuItemBasket"},
    {"SUMMARY STATISTICS", "MenuUnisummary"},
    {"ONE-SAMPLE TESTS", "MenuItemOnesample"},
    {"TWO-SAMPLE TESTS", "MenuTwosample"},
    {"TWO-SAMPLE PAIRED TESTS", "MenuTwosamplePaired"},
    {"F AND T TESTS FROM PARAMETERS", "MenuItemFandt"},
    {"SEVERAL-SAMPLE TESTS", "MenuItemANOVAs"},
    {"SEVERAL-SAMPLE REPEATED MEASURES TESTS", "MenuItemRepmeas"},
    {"TWO-WAY ANOVA", "MenuItemTwoway"},
    {"TWO-WAY ANOVA WITHOUT REPLICATION", "MenuItemTwowayNorep"},
    {"TWO-WAY REPEATED MEASURES ANOVA", "twowayrepmeasMenuItem"},
    {"ONE-WAY ANCOVA", "MenuItemANCOVA"},
    {"CORRELATION", "MenuItemCorr"},
    {"INTRACLASS CORRELATION", "MenuItemIntraclass"},
    {"NORMALITY TESTS", "MenuItemNormality"},
    {"OUTLIER TESTS", "MenuItemOutliers"},
    {"CONTINGENCY TABLE", "MenuItemContingency"},
    {"MANTEL-COCHRAN-HAENSZEL TEST", "MenuItemMantelCochran"},
    {"RISK/ODDS", "MenuItemRisk"},
    {"SINGLE PROPORTION TEST", "MenuItemProportion"},
    {"MULTIPLE PROPORTION CIS", "MenuItemMultipleProps"},
    {"RATIOS OF COUNTS CI", "MenuItemCountRatios"},
    {"SURVIVAL ANALYSIS", "MenuItemSurvival"},
    {"COMBINE ERRORS", "MenuItemErrors"},
    {"PRINCIPAL COMPONENTS", "MenuItemPCA"},
    {"PRINCIPAL COORDINATES", "MenuItemPCoA"},
    {"NON-METRIC MDS", "MenuItemNMDS"},
    {"CORRESPONDENCE", "MenuItemCA"},
    {"DETRENDED CORRESPONDENCE", "MenuItemDetrend"},
    {"CANONICAL CORRESPONDENCE", "MenuItemCCA"},
    {"SERIATION", "MenuItemSeriation"},
    {"DISCRIMINANT ANALYSIS", "MenuItemDiscrim"},
    {"PARTIAL LEAST SQUARES", "MenuItemPLS"},
    {"FACTOR ANALYSIS", "MenuItemCABFAC"},
    {"REDUNDANCY ANALYSIS", "MenuItemRDA"},
    {"NONLINEAR ORDINATION", "MenuItemUMAP"},
    {"CLASSICAL CLUSTERING", "MenuItemClassicCluster"},
    {"NEIGHBOUR JOINING", "MenuItemNeighbourJoin"},
    {"K-MEANS", "MenuItemKmeans"},
    {"MULTIVARIATE NORMALITY", "MenuItemMultinorm"},
    {"BOX M", "MenuItemBoxM"},
    {"MANOVA", "MenuItemMANOVA"},
    {"ONE-WAY ANOSIM", "MenuItemOneANOSIM"},
    {"ONE-WAY PERMANOVA", "MenuItemOnePermanova"},
    {"TWO-WAY ANOSIM", "MenuItemTwoANOSIM"},
    {"TWO-WAY ANOSIM WITHOUT REPLICATION", "MenuItemtwowayANOSIMnorep"},
    {"TWO-WAY PERMANOVA", "MenuItemTwoPermanova"},
    {"MULTIVARIATE DISPERSION", "MenuItemPermdisp"},
    {"MANTEL TEST", "MenuItemMantel"},
    {"PAIRED HOTELLING", "MenuPairhotel"},
    {"SIMPER", "MenuItemSimper"},
    {"INDICATOR SPECIES", "MenuItemIndval"},
    {"MODERN ANALOG TECHNIQUE", "MenuItemMAT"},
    {"WA-PLS", "MenuItemWAPLS"},
    {"RECONSTRUCTION FROM CABFAC", "MenuItemCabRecon"},
    {"PARSIMONY", "MenuItemParsimony"},
    {"PHYL. INDEP. CONTRASTS", "MenuItemContrasts"},
    {"SIMILARITY AND DISTANCE INDICES", "MenuItemSimilarity"},
    {"GENETIC SEQUENCE STATS", "MenuItemGenetic"},
    {"BIVARIATE REGRESSION", "MenuItemBivar"},
    {"MULTIVARIATE REGRESSION", "MenuItemMultivarReg"},
    {"MULTIPLE REGRESSION", "MenuItemMultiple"},
    {"MULTIVARIATE MULTIPLE", "MenuItemMultimulti"},
    {"GENERALIZED LINEAR MODEL", "MenuItemGLM"},
    {"POLYNOMIAL", "MenuItemPolynomial"},
    {"NONLINEAR FIT", "MenuItemNonlinear"},
    {"SUM-OF-SINUSOIDS", "MenuItemSinusoidal"},
    {"SMOOTHING SPLINE", "MenuItemdeBoor"},
    {"LOESS SMOOTHING", "MenuItemLOESS"},
    {"ABUNDANCE DISTRIBUTION", "MenuItemAbundance"},
    {"SPECIES PACKING", "MenuItemSpeciespack"},
    {"MIXTURE ANALYSIS", "MenuItemMixture"},
    {"LOGARITHMIC SPIRAL", "MenuItemSpiral"},
    {"CHANGE-POINT", "MenuItemChangepoint"},
    {"DIVERSITY INDICES", "MenuItemDivind"},
    {"QUADRAT RICHNESS", "MenuItemQuadrat"},
    {"BETA DIVERSITY", "MenuItemBeta"},
    {"TAXONOMIC DISTINCTNESS", "MenuItemDistinct"},
    {"INDIVIDUAL RAREFACTION", "MenuItemRarefactInd"},
    {"SAMPLE RAREFACTION", "MenuItemMaotau"},
    {"SHAREHOLDER QUORUM SUBSAMPLING", "MenuItemSQS"},
    {"SHE ANALYSIS", "MenuItemSHE"},
    {"DIVERSITY PERMUTATION TEST", "MenuItemComparediv"},
    {"DIVERSITY T TEST", "MenuItemDiversityT"},
    {"DIVERSITY PROFILES", "MenuItemDivprofiles"},
    {"SIMPLE PERIODOGRAM", "MenuItemSimple"},
    {"REDFIT", "MenuItemRedfit"},
    {"MULTITAPER", "MenuItemMultitaper"},
    {"WALSH TRANSFORM", "MenuItemWalsh"},
    {"EVOLUTIVE FOURIER", "MenuItemSTFT"},
    {"WAVELET TRANSFORM", "MenuItemWavelets"},
    {"WAVELETS FOR UNEQUAL SPACING", "MenuItemWaveletUnequal"},
    {"POINT EVENTS SPECTRUM", "MenuItemPointSpectrum"},
    {"AUTOCORRELATION", "MenuItemAutocorr"},
    {"AUTOASSOCIATION", "MenuItemAutoassoc"},
    {"CROSS CORRELATION", "MenuItemCrosscorr"},
    {"MANTEL CORRELOGRAM", "MenuItemMantelcorr"},
    {"RUNS TEST", "MenuItemRuns"},
    {"MANN-KENDALL TREND TEST", "MenuItemMannKendall"},
    {"POINT EVENTS", "MenuItemPointevents"},
    {"MARKOV CHAIN", "MenuItemMarkov"},
    {"ARMA", "MenuItemARMA"},
    {"SIMPLE SMOOTHERS", "MenuItemSmooth"},
    {"FIR FILTER", "MenuItemFilter"},
    {"INSOLATION", "MenuItemInsolation"},
    {"DATE/TIME CONVERSION", "MenuItemTimetrans"},
    {"CIRCULAR, ONE SAMPLE", "MenuItemCircOne"},
    {"CIRCULAR, TWO SAMPLES", "MenuItemCircTwo"},
    {"CIRCULAR CORRELATION", "MenuItemCircCorr"},
    {"SPHERICAL, ONE SAMPLE", "MenuItemSpherical"},
    {"NEAREST NEIGHBOURS", "MenuItemNeighbour"},
    {"RIPLEYS K", "MenuItemRipley"},
    {"CORRELATION LENGTH ANALYSIS", "MenuItemCorrlength"},
    {"KERNEL DENSITY", "MenuItemKerneldens"},
    {"POINT ALIGNMENTS", "MenuItemPointalign"},
    {"QUADRAT COUNTS", "MenuItemQuadratcounts"},
    {"MINIMAL SPANNING TREE", "MenuItemMST"},
    {"SPATIAL AUTOCORRELATION", "MenuItemSpatautocorr"},
    {"GRIDDING", "MenuItemGridding"},
    {"2D PCA", "MenuItemLm2dPCA"},
    {"THIN-PLATE SPLINES", "MenuItemLm2dTPS"},
    {"2D LINEAR REGRESSION, 1 INDEP.", "MenuItemLm2dLinreg"},
    {"2D COMMON ALLOMETRIC COMPONENT", "MenuItemLm2dCAC"},
    {"2D EDIT LANDMARK LINES/POLYGONS", "MenuItemLandlink2D"},
    {"3D PCA", "MenuItemLandPCA3D"},
    {"3D LINEAR REGRESSION, 1 INDEP.", "MenuItemLandlinreg3D"},
    {"MAP COORDINATE TRANSFORMATION", "MenuItemCoordtrans"},
    {"OPEN STREET MAPS", "MenuItemGoogleMaps"},
}};

// Looks up a menu text and returns the component name, so "save as" becomes "SAVE AS" and yields
// "MenuSaveAs". Only the case of ASCII letters is forgiven: spaces, hyphens, commas and full stops
// must match the table exactly, so "save  as" with two blanks is not found.
std::string_view menuComponent(std::string_view name)
{
    const std::string upper = base::upperAscii(name);
    // The search is linear and the first equal key wins, so a second row with the same key would
    // never be reached. A new key has to be written in upper case, or the upper-cased name can
    // never equal it.
    for (const MenuKey& k : kMenuKeys)
        if (k.key == upper)
            return k.component;
    // An empty view means not found. This is unambiguous as long as no row of the table has an
    // empty component.
    return {};
}

namespace {

// The run's snapshot; null (the script gets 0) when the fetch failed.
const numlib::Tmyarray* snapshot(TscriptForm& form, CallContext& call)
{
    // The pointer is borrowed from the form, so callers read through it and do not free it. On
    // null the result has already been set here, and a caller has only to return.
    const numlib::Tmyarray* arr = form.selection();
    if (!arr)
        call.setResult(Value(0));
    return arr;
}

// Gives the document of the main window, or null when there is no window or no document to be had.
// Callers need a single null check for both cases.
shell::Document* mainDocument()
{
    ui::MainServices* main = ui::mainForm();
    if (!main)
        return nullptr;
    // A std::logic_error from document(), or an exception derived from it, is taken as having no
    // document. Other exceptions are not caught and pass through to the caller.
    try {
        return &main->document();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

// Picks one of the six group columns of the snapshot by a number counted from 1. The result points
// into arr and is valid only as long as arr is.
const TarrayI* groupNumbers(const numlib::Tmyarray& arr, std::int64_t k)
{
    const TarrayI* const groups[] = {&arr.group1nums, &arr.group2nums, &arr.group3nums,
                                     &arr.group4nums, &arr.group5nums, &arr.group6nums};
    // The range is tested on the full 64-bit value before it is used as an index: 1 gives
    // groups[0], 6 gives groups[5], and 0, 7 or a negative number gives null.
    return k >= 1 && k <= 6 ? groups[k - 1] : nullptr;
}

} // namespace

void spreadsheet_arrayProc(TscriptForm& form, CallContext& call)
{
    if (const auto* arr = snapshot(form, call))
        call.setResult(matrixValue(arr->arr, arr->numrows, arr->numcolumns));
}

// Returns the group numbers of the rows for group column k as a vector with one element per row of
// the snapshot.
void spreadsheet_groupsProc(TscriptForm& form, CallContext& call)
{
    const std::int64_t k = call.integer(0);
    const auto* arr = snapshot(form, call);
    if (!arr)
        return;
    // Asking for a column beyond those present gives the plain number 0, not a vector: with two
    // group columns, k = 3 ends here. A k below 1 passes this test, but groupNumbers then returns
    // null and the vector stays as newVector made it.
    if (arr->numgroups < k) {
        call.setResult(Value(0));
        return;
    }
    Value out = newVector(arr->numrows);
    // Both the list and the script vector are read from index 1, and entry 0 of the list is
    // skipped. The second bound guards against a list shorter than the rows: with 5 rows and a
    // list of size 4, elements 1 to 3 are filled and 4 and 5 keep what newVector put there.
    if (const TarrayI* nums = groupNumbers(*arr, k))
        for (std::int64_t i = 1; i <= arr->numrows && i < static_cast<std::int64_t>(nums->size()); ++i)
            out.elementForWrite(std::array{i}) = Value(static_cast<double>((*nums)[static_cast<std::size_t>(i)]));
    call.setResult(std::move(out));
}

void spreadsheet_symbolsProc(TscriptForm& form, CallContext& call)
{
    const auto* arr = snapshot(form, call);
    if (!arr)
        return;
    std::vector<std::int64_t> symbols;
    // Rows are counted from 1 but rowsymbols from 0, hence i - 1. Rows past the end of the list
    // get 0, so the result has numrows elements whatever the list's length: 4 rows with 2 stored
    // symbols give two symbol numbers followed by 0, 0.
    for (int i = 1; i <= arr->numrows; ++i)
        symbols.push_back(static_cast<std::size_t>(i - 1) < arr->rowsymbols.size()
                              ? graph::symbolindex(arr->rowsymbols[static_cast<std::size_t>(i - 1)])
                              : 0);
    call.setResult(integerVector(symbols));
}

void spreadsheet_rowlabelsProc(TscriptForm& form, CallContext& call)
{
    // The vector is built from the whole list of names. Unlike in spreadsheet_symbols, nothing
    // here pads or cuts it to the number of rows, and the same holds for the column labels below.
    if (const auto* arr = snapshot(form, call))
        call.setResult(stringVector(arr->rownames));
}

void spreadsheet_columnlabelsProc(TscriptForm& form, CallContext& call)
{
    if (const auto* arr = snapshot(form, call))
        call.setResult(stringVector(arr->colnames));
}

// Reads the sheet itself and not the snapshot, so it does not depend on a successful fetch of the
// selection. The column number is handed on unchecked, which leaves its range to sheetColumn.
void spreadsheet_columnProc(TscriptForm&, CallContext& call)
{
    const std::int64_t j = call.integer(0);
    const shell::Document* doc = mainDocument();
    call.setResult(doc ? sheetColumn(doc->sheet, j) : Value(0));
}

void spreadsheet_setProc(TscriptForm& form, CallContext& call)
{
    // All three arguments are read before the document is touched, so one that cannot be converted
    // leaves the sheet and the batch as they were.
    const std::int64_t row = call.integer(0);
    const std::int64_t col = call.integer(1);
    const std::string text = call.string(2);
    shell::Document* doc = mainDocument();
    if (!doc)
        return;
    // The view is told of the run's writes together, not of each one: a
    // column filled top-down grows the sheet by one row a cell.
    form.batchSheetChanges(doc->sheet);
    // The write has to follow the opening of the batch, otherwise the view would be told of this
    // cell on its own.
    setSheetCell(doc->sheet, row, col, text);
    // Records on the form that the run has changed the sheet. The line is not reached when the
    // write throws or when there is no document.
    form.cellsWritten = true;
}

// Runs a menu command by its visible text, for example clickmenu("pca") is reported as unknown
// while clickmenu("2d pca") runs "MenuItemLm2dPCA".
void clickmenuProc(TscriptForm& form, CallContext& call)
{
    const std::string name = call.string(0);
    const std::string_view component = menuComponent(name);
    if (component.empty()) {
        // The script goes on; the output window says which name was not found.
        form.output().textout("clickmenu: no menu command is named '" + name + "'");
        return;
    }
    // Exit is not run like the other commands, because it would close the program underneath the
    // running script. Only a flag is set on the form, and the script goes on with its next
    // statement. The test stands before the main window is looked up, so the request is kept even
    // without one.
    if (component == "MenuExit") {
        form.exitAfterRun = true;
        return;
    }
    ui::MainServices* main = ui::mainForm();
    if (!main)
        return;
    // The command works on the sheet as the view shows it.
    form.showSheetChanges();
    // A command reports its own failures; the script goes on.
    try {
        // The length is passed along because a string_view does not promise a terminating zero.
        // The component names are plain ASCII, so reading them as Latin-1 changes nothing.
        main->runCommand(QString::fromLatin1(component.data(), static_cast<int>(component.size())));
    } catch (const std::exception& e) {
        // The message is shown here and the exception goes no further, so a failed command does
        // not end the script. Only exceptions derived from std::exception are held back this way.
        base::showError(e.what());
    }
}

} // namespace scripting
