#include "geometry/registration.h"

#include "geometry/circcorrform.h"
#include "geometry/circoneform.h"
#include "geometry/circtwoform.h"
#include "geometry/efacoeffform.h"
#include "geometry/efapcaform.h"
#include "geometry/landlink3dform.h"
#include "geometry/landpcaform.h"
#include "ui/commandregistry.h"

namespace geometry {

void registerWindows()
{
    ui::registerWindowClass<TcirconeForm>();
    ui::registerWindowClass<TcirctwoForm>();
    ui::registerWindowClass<TcirccorrForm>();
    ui::registerWindowClass<TlandpcaForm>();
    ui::registerWindowClass<TefacoeffForm>();
    ui::registerWindowClass<TefapcaForm>();
    ui::registerWindowClassWithArgument<Tlandlink3dForm>();
}

} // namespace geometry
