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

void registerWindows()
{
    ui::registerWindowClass<TcirconeForm>();
    ui::registerWindowClass<TcirctwoForm>();
    ui::registerWindowClass<TcirccorrForm>();
    ui::registerWindowClass<TsphericalForm>();
    ui::registerWindowClass<TcoordtransForm>();
    ui::registerWindowClass<TfncmapsForm>();
    ui::registerWindowClass<TripleyForm>();
    ui::registerWindowClass<TcorrlengthForm>();
    ui::registerWindowClass<TmstForm>();
    ui::registerWindowClass<Tkerneldens2dForm>();
    ui::registerWindowClass<TquadratcountForm>();
    ui::registerWindowClass<TneighbourForm>();
    ui::registerWindowClass<TpointalignForm>();
    ui::registerWindowClass<TspatautocorrForm>();
    ui::registerWindowClass<TgriddingForm>();
    ui::registerWindowClass<TlandpcaForm>();
    ui::registerWindowClass<Tlandpca3dForm>();
    ui::registerWindowClass<TlandlinregForm>();
    ui::registerWindowClass<Tlandlinreg3dForm>();
    ui::registerWindowClass<Tland2dCACForm>();
    ui::registerWindowClass<Tlandmark3dCACForm>();
    ui::registerWindowClass<TefacoeffForm>();
    ui::registerWindowClass<TefapcaForm>();
    ui::registerWindowClass<TefacacForm>();
    ui::registerWindowClass<TeigenshapesForm>();
    ui::registerWindowClass<ThangleForm>();
    ui::registerWindowClass<TvectorForm>();
    ui::registerWindowClass<TlandTPSForm>();
    ui::registerWindowClass<TmeasureForm>();
    ui::registerWindowClassWithArgument<Tlandlink3dForm>();
}

} // namespace geometry
