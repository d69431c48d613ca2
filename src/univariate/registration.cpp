#include "univariate/registration.h"

#include "ui/commandregistry.h"
#include "univariate/ANOVAform.h"
#include "univariate/ancovaform.h"
#include "univariate/Fandtform.h"
#include "univariate/combineErrorsform.h"
#include "univariate/contingencyform.h"
#include "univariate/correlationform.h"
#include "univariate/countratioform.h"
#include "univariate/mantelcochranform.h"
#include "univariate/multiplepropform.h"
#include "univariate/normalityform.h"
#include "univariate/onesampleform.h"
#include "univariate/outlierform.h"
#include "univariate/proportionform.h"
#include "univariate/riskoddsform.h"
#include "univariate/survivalform.h"
#include "univariate/twosampleform.h"
#include "univariate/twosamplepairedform.h"
#include "univariate/twowayANOVAform.h"
#include "univariate/twowayrepmeasform.h"
#include "univariate/twowaynorepform.h"
#include "univariate/intraclassform.h"
#include "univariate/onewayRepmeasform.h"
#include "univariate/unisummaryform.h"

namespace univariate {

void registerWindows()
{
    ui::registerWindowClasses<TcontingencyForm, TmantelcochranForm, TriskoddsForm, TcorrelationForm, TnormalityForm,
                              ToutlierForm, TtwosampleForm, TtwosamplepairedForm, TunisummaryForm, TonesampleForm,
                              TFandtForm, TproportionForm, TmultiplepropForm, TcountratioForm, TsurvivalForm,
                              TcombineErrorsForm, TANOVAForm, TtwowayANOVAForm, TtwowayrepmeasForm, TancovaForm,
                              TonewayrepmeasForm, TtwowaynorepForm, TintraclassForm>();
}

} // namespace univariate
