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
    ui::registerWindowClasses<TcirconeForm, TcirctwoForm, TcirccorrForm, TsphericalForm, TcoordtransForm, TfncmapsForm,
                              TripleyForm, TcorrlengthForm, TmstForm, Tkerneldens2dForm, TquadratcountForm,
                              TneighbourForm, TpointalignForm, TspatautocorrForm, TgriddingForm, TlandpcaForm,
                              Tlandpca3dForm, TlandlinregForm, Tlandlinreg3dForm, Tland2dCACForm, Tlandmark3dCACForm,
                              TefacoeffForm, TefapcaForm, TefacacForm, TeigenshapesForm, ThangleForm, TvectorForm,
                              TlandTPSForm, TmeasureForm>();
    ui::registerWindowClassWithArgument<Tlandlink3dForm>();
}

} // namespace geometry
