/*
 * Builds one table that ties each geometry window class to its place in the menus, and hands that
 * table to the user interface's registration call. The table is the single list here: a further
 * window needs its form header included above and an entry in the table, while the registering
 * function stays as it is. No state is kept between calls, since the table is built afresh each
 * time it is asked for.
 */
#include "geometry/registration.h"

#include "geometry/circcorrform.h"
#include "geometry/circoneform.h"
#include "geometry/circtwoform.h"
#include "geometry/coordtransform.h"
#include "geometry/kerneldens2dform.h"
#include "geometry/neighbourform.h"
#include "geometry/corrlengthform.h"
#include "geometry/mstform.h"
#include "geometry/pointalignform.h"
#include "geometry/quadratcountform.h"
#include "geometry/ripleyform.h"
#include "geometry/spatautocorrform.h"
#include "geometry/sphericalform.h"
#include "geometry/efacoeffform.h"
#include "geometry/efapcaform.h"
#include "geometry/efacacform.h"
#include "geometry/hangleform.h"
#include "geometry/eigenshapesform.h"
#include "geometry/land2dCACform.h"
#include "geometry/fncmapsform.h"
#include "geometry/griddingform.h"
#include "geometry/landlink3dform.h"
#include "geometry/landmark3dCACform.h"
#include "geometry/landlinreg3dform.h"
#include "geometry/landlinregform.h"
#include "geometry/landpca3dform.h"
#include "geometry/landTPSform.h"
#include "geometry/measureform.h"
#include "geometry/vectorplotform.h"
#include "geometry/landpcaform.h"
#include "ui/commandregistry.h"

namespace geometry {

// Returned by value, so a caller owns its copy and can change it without touching what a later
// call returns. The braced list in the return statement copies its elements into the vector, which
// means WindowDeclaration has to stay copyable.
std::vector<ui::WindowDeclaration> windowDeclarations()
{
    // The leading braces hold the top menu, the submenu item (empty for entries without one) and a
    // number that rises within each submenu, mostly in steps of ten, so an entry can be put
    // between two others without renumbering. Where two strings follow, the first is a caption and
    // the last the menu item name; where one follows, it is the item name. Item names are unique
    // across the table and differ from the submenu names, as MenuItemEFA2 does from MenuItemEFA.
    // Tlandlink3dForm appears twice, told apart by its final argument, 2 for the 2D entry and 3
    // for the 3D one.
    return {
        ui::declareWindow<TvectorForm>({"Plot", "", 170}, "MenuItemVector"),
        ui::declareWindow<TcirconeForm>({"Geometry", "MenuItemDirections", 10}, "Circular, one sample",
                                        "MenuItemCircOne"),
        ui::declareWindow<TcirctwoForm>({"Geometry", "MenuItemDirections", 20}, "Circular, two samples",
                                        "MenuItemCircTwo"),
        ui::declareWindow<TcirccorrForm>({"Geometry", "MenuItemDirections", 30}, "MenuItemCircCorr"),
        ui::declareWindow<TsphericalForm>({"Geometry", "MenuItemDirections", 40}, "Spherical, one sample",
                                          "MenuItemSpherical"),
        ui::declareWindow<TneighbourForm>({"Geometry", "MenuItemPointpat", 10}, "Nearest neighbours",
                                          "MenuItemNeighbour"),
        ui::declareWindow<TripleyForm>({"Geometry", "MenuItemPointpat", 20}, "MenuItemRipley"),
        ui::declareWindow<TcorrlengthForm>({"Geometry", "MenuItemPointpat", 30}, "MenuItemCorrlength"),
        ui::declareWindow<Tkerneldens2dForm>({"Geometry", "MenuItemPointpat", 40}, "Kernel density",
                                             "MenuItemKerneldens"),
        ui::declareWindow<TpointalignForm>({"Geometry", "MenuItemPointpat", 50}, "MenuItemPointalign"),
        ui::declareWindow<TquadratcountForm>({"Geometry", "MenuItemPointpat", 60}, "MenuItemQuadratcounts"),
        ui::declareWindow<TmstForm>({"Geometry", "MenuItemPointpat", 70}, "Minimal Spanning Tree", "MenuItemMST"),
        ui::declareWindow<TspatautocorrForm>({"Geometry", "MenuItemMarkedpoints", 10}, "Spatial autocorrelation",
                                             "MenuItemSpatautocorr"),
        ui::declareWindow<TgriddingForm>({"Geometry", "MenuItemMarkedpoints", 20}, "Gridding", "MenuItemGridding"),
        ui::declareWindow<TlandpcaForm>({"Geometry", "MenuItemLand2D", 10}, "2D PCA (relative warps)",
                                        "MenuItemLm2dPCA"),
        ui::declareWindow<TlandTPSForm>({"Geometry", "MenuItemLand2D", 20}, "Thin-plate splines", "MenuItemLm2dTPS"),
        ui::declareWindow<TlandlinregForm>({"Geometry", "MenuItemLand2D", 30}, "2D Linear regression, 1 indep.",
                                           "MenuItemLm2dLinreg"),
        ui::declareWindow<Tland2dCACForm>({"Geometry", "MenuItemLand2D", 40}, "2D Common Allometric Component",
                                          "MenuItemLm2dCAC"),
        ui::declareWindow<Tlandlink3dForm>({"Geometry", "MenuItemLand2D", 50}, "2D Edit landmark lines/polygons",
                                           "MenuItemLandlink2D", 2),
        ui::declareWindow<Tlandpca3dForm>({"Geometry", "MenuItemLandmarks3D", 10}, "3D PCA (relative warps)",
                                          "MenuItemLandPCA3D"),
        ui::declareWindow<Tlandlinreg3dForm>({"Geometry", "MenuItemLandmarks3D", 20}, "3D Linear regression, 1 indep.",
                                             "MenuItemLandlinreg3D"),
        ui::declareWindow<Tlandmark3dCACForm>({"Geometry", "MenuItemLandmarks3D", 30}, "Common Allometric Component",
                                              "MenuItemLm3dCAC"),
        ui::declareWindow<Tlandlink3dForm>({"Geometry", "MenuItemLandmarks3D", 40}, "Edit landmark lines/polygons",
                                           "MenuItemLandlink3D", 3),
        ui::declareWindow<TefacoeffForm>({"Geometry", "MenuItemEFA", 10}, "EFA coefficients", "MenuItemEFA2"),
        ui::declareWindow<TefapcaForm>({"Geometry", "MenuItemEFA", 20}, "MenuItemEFAPCA"),
        ui::declareWindow<TefacacForm>({"Geometry", "MenuItemEFA", 40}, "EFA Common Allom. Component", "MenuItemCAC"),
        ui::declareWindow<ThangleForm>({"Geometry", "MenuItemHangle", 10}, "Hangle coefficients", "MenuItemHangle2"),
        ui::declareWindow<TeigenshapesForm>({"Geometry", "MenuItemOutlines", 30}, "MenuItemEigenshapes"),
        ui::declareWindow<TcoordtransForm>({"Geometry", "", 80}, "MenuItemCoordtrans"),
        ui::declareWindow<TfncmapsForm>({"Geometry", "", 90}, "Open Street Maps", "MenuItemGoogleMaps"),
        ui::declareWindow<TmeasureForm>({"Geometry", "", 100}, "MenuItemDigitize"),
    };
}

// The only function the header offers, so callers need neither the form headers nor the
// declaration type. It hands over the whole table in one call, and each further call would hand
// over the same entries again.
void registerWindows()
{
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace geometry
