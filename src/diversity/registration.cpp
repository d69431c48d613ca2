/*
 * Builds the list of diversity windows and hands it to the command registry in one call. Building
 * and registering are kept apart, so asking for the list changes nothing in the registry.
 */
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

// A new window needs its form header included above and one entry here, with a MenuItem name that
// no other entry uses. The numbers rise in tens within "Model" and within "Diversity", which
// leaves room for an entry between two others. Some entries pass a title of their own; others,
// such as TquadratForm, pass none, and that class has one in its description.
std::vector<ui::WindowDeclaration> windowDeclarations()
{
    return {
        ui::declareWindow<TabundanceForm>({"Model", "", 80}, "Abundance distribution", "MenuItemAbundance"),
        ui::declareWindow<TspeciespackForm>({"Model", "", 90}, "MenuItemSpeciespack"),
        ui::declareWindow<TdiversityForm>({"Diversity", "", 10}, "Diversity indices", "MenuItemDivind"),
        ui::declareWindow<TquadratForm>({"Diversity", "", 20}, "MenuItemQuadrat"),
        ui::declareWindow<TbetadivForm>({"Diversity", "", 30}, "MenuItemBeta"),
        ui::declareWindow<TdistinctForm>({"Diversity", "", 40}, "Taxonomic distinctness", "MenuItemDistinct"),
        ui::declareWindow<TrarefactForm>({"Diversity", "", 50}, "MenuItemRarefactInd"),
        ui::declareWindow<TsqsForm>({"Diversity", "", 60}, "MenuItemSQS"),
        ui::declareWindow<TsamprarefactForm>({"Diversity", "", 70}, "Sample rarefaction (Mao's tau)", "MenuItemMaotau"),
        ui::declareWindow<TsheForm>({"Diversity", "", 80}, "MenuItemSHE"),
        ui::declareWindow<TdivcompareForm>({"Diversity", "", 90}, "MenuItemComparediv"),
        ui::declareWindow<TdivttestForm>({"Diversity", "", 100}, "Diversity t test", "MenuItemDiversityT"),
        ui::declareWindow<TdivfamilyForm>({"Diversity", "", 110}, "MenuItemDivprofiles"),
    };
}

void registerWindows()
{
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace diversity
