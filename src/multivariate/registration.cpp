/*
 * Builds the list of multivariate analysis windows and hands it to the command registry in one
 * call. Each entry ties a form class, fixed at compile time as a template argument, to a menu
 * position and a menu item name, some with a readable text as well. Data flows one way:
 * windowDeclarations() returns the list by value and registerWindows() passes it on, with no state
 * kept here between calls. The header declares just registerWindows(), so that is the entry point
 * for other code, and the list can change without touching its callers.
 */
#include "multivariate/registration.h"

#include "multivariate/cabfacform.h"
#include "multivariate/cabreconform.h"
#include "multivariate/ccaform.h"
#include "multivariate/anosimform.h"
#include "multivariate/clusterform.h"
#include "multivariate/contrastsform.h"
#include "multivariate/discrimform.h"
#include "multivariate/correspondform.h"
#include "multivariate/detrendform.h"
#include "multivariate/isomapform.h"
#include "multivariate/kmeansform.h"
#include "multivariate/kmedoidsform.h"
#include "multivariate/matform.h"
#include "multivariate/nmdsform.h"
#include "multivariate/genestatform.h"
#include "multivariate/neighjoinform.h"
#include "multivariate/parsimonyform.h"
#include "multivariate/pcaform.h"
#include "multivariate/pcoform.h"
#include "multivariate/permanovaform.h"
#include "multivariate/permdispform.h"
#include "multivariate/plsform.h"
#include "multivariate/rdaform.h"
#include "multivariate/seriationform.h"
#include "multivariate/twowaypermanovaform.h"
#include "multivariate/twowayanosimform.h"
#include "multivariate/twowayanosimnorepform.h"
#include "multivariate/mantelform.h"
#include "multivariate/indvalform.h"
#include "multivariate/multinormform.h"
#include "multivariate/boxmform.h"
#include "multivariate/manovaform.h"
#include "multivariate/pairhotelform.h"
#include "multivariate/simperform.h"
#include "multivariate/dbscanform.h"
#include "multivariate/knnform.h"
#include "multivariate/naivebayesform.h"
#include "multivariate/similarityform.h"
#include "multivariate/waform.h"
#include "multivariate/treecollform.h"
#include "multivariate/umapform.h"
#include "multivariate/waplsform.h"
#include "ui/commandregistry.h"

namespace multivariate {

// Adding a window takes two edits in this source: the include of its form header and an entry in
// the list. The template argument names the class itself, so a renamed or removed class stops the
// build here instead of leaving a dead entry. The menu item names are plain strings that the
// compiler does not check, so a misspelt one still builds. They do not follow one strict pattern
// either: the paired Hotelling entry uses MenuPairhotel, which a search for MenuItem would miss.
// The vector is built afresh on each call, and the caller owns it.
std::vector<ui::WindowDeclaration> windowDeclarations()
{
    // The braces give the top menu, the submenu and a number. Numbers repeat between submenus, so
    // 10 belongs to PCA under ordination and to classical clustering under clusters, and a number
    // means something only together with its submenu. Within a submenu they are distinct and rise
    // in steps of ten, in the order listed, which leaves room for a new entry, such as 15 between
    // PCA and PCoA, without renumbering. Where two strings follow the braces, the readable text
    // comes first and the item name second; a lone string is the item name, so swapping the two
    // would compile unnoticed.
    return {
        ui::declareWindow<TpcaForm>({"Multivariate", "MenuItemOrdination", 10}, "Principal components (PCA)",
                                    "MenuItemPCA"),
        ui::declareWindow<TpcoForm>({"Multivariate", "MenuItemOrdination", 20}, "Principal coordinates (PCoA)",
                                    "MenuItemPCoA"),
        ui::declareWindow<TnmdsForm>({"Multivariate", "MenuItemOrdination", 30}, "Non-metric MDS", "MenuItemNMDS"),
        ui::declareWindow<TcorrespondForm>({"Multivariate", "MenuItemOrdination", 40}, "Correspondence (CA)",
                                           "MenuItemCA"),
        ui::declareWindow<TdetrendForm>({"Multivariate", "MenuItemOrdination", 50}, "Detrended correspondence (DCA)",
                                        "MenuItemDetrend"),
        ui::declareWindow<TccaForm>({"Multivariate", "MenuItemOrdination", 60}, "Canonical correspondence (CCA)",
                                    "MenuItemCCA"),
        ui::declareWindow<TseriationForm>({"Multivariate", "MenuItemOrdination", 70}, "MenuItemSeriation"),
        ui::declareWindow<TdiscrimForm>({"Multivariate", "MenuItemOrdination", 80}, "Discriminant analysis (LDA)",
                                        "MenuItemDiscrim"),
        ui::declareWindow<TplsForm>({"Multivariate", "MenuItemOrdination", 90}, "Partial Least Squares (PLS)",
                                    "MenuItemPLS"),
        ui::declareWindow<TcabfacForm>({"Multivariate", "MenuItemOrdination", 100}, "Factor analysis (CABFAC)",
                                       "MenuItemCABFAC"),
        ui::declareWindow<TrdaForm>({"Multivariate", "MenuItemOrdination", 110}, "Redundancy Analysis (RDA)",
                                    "MenuItemRDA"),
        ui::declareWindow<TumapForm>({"Multivariate", "MenuItemOrdination", 120}, "Nonlinear ordination (UMAP)",
                                     "MenuItemUMAP"),
        ui::declareWindow<TisomapForm>({"Multivariate", "MenuItemOrdination", 130}, "Nonlinear ordination (ISOMAP)",
                                       "MenuItemISOMAP"),
        ui::declareWindow<TclusterForm>({"Multivariate", "MenuItemCluster", 10}, "Classical clustering",
                                        "MenuItemClassicCluster"),
        ui::declareWindow<TneighjoinForm>({"Multivariate", "MenuItemCluster", 20}, "Neighbour  joining",
                                          "MenuItemNeighbourJoin"),
        ui::declareWindow<TkmeansForm>({"Multivariate", "MenuItemCluster", 30}, "K-means", "MenuItemKmeans"),
        ui::declareWindow<TkmedoidsForm>({"Multivariate", "MenuItemCluster", 40}, "K-medoids", "MenuItemKmedoids"),
        ui::declareWindow<TdbscanForm>({"Multivariate", "MenuItemCluster", 50}, "DBSCAN", "MenuItemDBSCAN"),
        ui::declareWindow<TknnForm>({"Multivariate", "MenuItemClassifiers", 10}, "K-nearest neighbors", "MenuItemKnn"),
        ui::declareWindow<TnaivebayesForm>({"Multivariate", "MenuItemClassifiers", 20}, "Naive Bayes",
                                           "MenuItemNaivebayes"),
        ui::declareWindow<TmultinormForm>({"Multivariate", "MenuItemMultitests", 10}, "Multivariate normality",
                                          "MenuItemMultinorm"),
        ui::declareWindow<TboxmForm>({"Multivariate", "MenuItemMultitests", 20}, "Box's M for equal var-covar",
                                     "MenuItemBoxM"),
        ui::declareWindow<TmanovaForm>({"Multivariate", "MenuItemMultitests", 30}, "MenuItemMANOVA"),
        ui::declareWindow<TanosimForm>({"Multivariate", "MenuItemMultitests", 40}, "MenuItemOneANOSIM"),
        ui::declareWindow<TpermanovaForm>({"Multivariate", "MenuItemMultitests", 50}, "MenuItemOnePermanova"),
        ui::declareWindow<TtwowayanosimForm>({"Multivariate", "MenuItemMultitests", 60}, "MenuItemTwoANOSIM"),
        ui::declareWindow<TtwowayanosimNorepForm>({"Multivariate", "MenuItemMultitests", 70},
                                                  "MenuItemtwowayANOSIMnorep"),
        ui::declareWindow<TtwowaypermanovaForm>({"Multivariate", "MenuItemMultitests", 80}, "MenuItemTwoPermanova"),
        ui::declareWindow<TpermdispForm>({"Multivariate", "MenuItemMultitests", 90}, "MenuItemPermdisp"),
        ui::declareWindow<TmantelForm>({"Multivariate", "MenuItemMultitests", 100}, "MenuItemMantel"),
        ui::declareWindow<TpairhotelForm>({"Multivariate", "MenuItemMultitests", 110}, "Paired Hotelling",
                                          "MenuPairhotel"),
        ui::declareWindow<TsimperForm>({"Multivariate", "MenuItemMultitests", 120}, "MenuItemSimper"),
        ui::declareWindow<TindvalForm>({"Multivariate", "MenuItemMultitests", 130}, "MenuItemIndval"),
        ui::declareWindow<TmatForm>({"Multivariate", "MenuItemCal", 10}, "MenuItemMAT"),
        ui::declareWindow<TwaForm>({"Multivariate", "MenuItemCal", 20}, "MenuItemWA"),
        ui::declareWindow<TwaPLSForm>({"Multivariate", "MenuItemCal", 30}, "MenuItemWAPLS"),
        ui::declareWindow<TcabreconForm>({"Multivariate", "MenuItemCal", 40}, "MenuItemCabRecon"),
        ui::declareWindow<TparsimonyForm>({"Multivariate", "MenuItemPhylo", 10}, "MenuItemParsimony"),
        ui::declareWindow<TtreecollForm>({"Multivariate", "MenuItemPhylo", 20}, "View tree collection",
                                         "MenuItemTreecoll"),
        ui::declareWindow<TcontrastsForm>({"Multivariate", "MenuItemPhylo", 30}, "Phyl. indep. contrasts",
                                          "MenuItemContrasts"),
        ui::declareWindow<TsimilarityForm>({"Multivariate", "", 70}, "MenuItemSimilarity"),
        ui::declareWindow<TgenestatForm>({"Multivariate", "", 80}, "Genetic sequence stats", "MenuItemGenetic"),
    };
}

// Does not record that it has run: a second call would build the whole list again and hand it over
// again. How often and when it runs is therefore up to the caller.
void registerWindows()
{
    // The temporary list lives until the end of this statement, so anything that keeps a
    // declaration for longer needs its own copy and not a reference into this vector.
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace multivariate
