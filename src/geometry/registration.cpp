#include "geometry/registration.h"

#include "geometry/circcorrform.h"
#include "geometry/circoneform.h"
#include "geometry/circtwoform.h"
#include "geometry/coordtransform.h"
#include "geometry/kerneldens2dform.h"
#include "geometry/neighbourform.h"
#include "geometry/pairhistogramform.h"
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
#include "geometry/landlink3dform.h"
#include "geometry/landlinregform.h"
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
    ui::registerWindowClass<TripleyForm>();
    ui::registerWindowClass<TcorrlengthForm>();
    ui::registerWindowClass<TmstForm>();
    ui::registerWindowClass<Tkerneldens2dForm>();
    ui::registerWindowClass<TquadratcountForm>();
    ui::registerWindowClass<TneighbourForm>();
    ui::registerWindowClass<TspatautocorrForm>();
    ui::registerWindowClass<TlandpcaForm>();
    ui::registerWindowClass<TlandlinregForm>();
    ui::registerWindowClass<Tland2dCACForm>();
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
