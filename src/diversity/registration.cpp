#include "diversity/registration.h"

#include "diversity/divcompareform.h"
#include "diversity/divfamilyform.h"
#include "diversity/diversityform.h"
#include "diversity/divttestform.h"
#include "diversity/rarefactform.h"
#include "diversity/samprarefactform.h"
#include "ui/commandregistry.h"

namespace diversity {

void registerWindows()
{
    ui::registerWindowClass<TdiversityForm>();
    ui::registerWindowClass<TdivttestForm>();
    ui::registerWindowClass<TdivfamilyForm>();
    ui::registerWindowClass<TdivcompareForm>();
    ui::registerWindowClass<TrarefactForm>();
    ui::registerWindowClass<TsamprarefactForm>();
}

} // namespace diversity
