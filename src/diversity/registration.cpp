#include "diversity/registration.h"

#include "diversity/diversityform.h"
#include "diversity/divttestform.h"
#include "ui/commandregistry.h"

namespace diversity {

void registerWindows()
{
    ui::registerWindowClass<TdiversityForm>();
    ui::registerWindowClass<TdivttestForm>();
}

} // namespace diversity
