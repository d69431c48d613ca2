#include "diversity/registration.h"

#include "diversity/abundanceform.h"
#include "diversity/betadivform.h"
#include "diversity/distinctform.h"
#include "diversity/divcompareform.h"
#include "diversity/divfamilyform.h"
#include "diversity/diversityform.h"
#include "diversity/divttestform.h"
#include "diversity/quadratform.h"
#include "diversity/rarefactform.h"
#include "diversity/samprarefactform.h"
#include "diversity/sheform.h"
#include "diversity/speciespackform.h"
#include "diversity/sqsform.h"
#include "ui/commandregistry.h"

namespace diversity {

void registerWindows()
{
    ui::registerWindowClasses<TdiversityForm, TdivttestForm, TdivfamilyForm, TdivcompareForm, TrarefactForm,
                              TsamprarefactForm, TabundanceForm, TspeciespackForm, TsheForm, TbetadivForm, TquadratForm,
                              TsqsForm, TdistinctForm>();
}

} // namespace diversity
