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

std::vector<ui::WindowDeclaration> windowDeclarations()
{
    return {
        ui::declareWindow<TabundanceForm>({"Model", "", 80}, "Abundance distribution", "MenuItemAbundance"),
        ui::declareWindow<TspeciespackForm>({"Model", "", 90}, "Species packing (Gaussian)", "MenuItemSpeciespack"),
        ui::declareWindow<TdiversityForm>({"Diversity", "", 10}, "Diversity indices", "MenuItemDivind"),
        ui::declareWindow<TquadratForm>({"Diversity", "", 20}, "Quadrat richness", "MenuItemQuadrat"),
        ui::declareWindow<TbetadivForm>({"Diversity", "", 30}, "Beta diversity", "MenuItemBeta"),
        ui::declareWindow<TdistinctForm>({"Diversity", "", 40}, "Taxonomic distinctness", "MenuItemDistinct"),
        ui::declareWindow<TrarefactForm>({"Diversity", "", 50}, "Individual rarefaction", "MenuItemRarefactInd"),
        ui::declareWindow<TsqsForm>({"Diversity", "", 60}, "Shareholder quorum subsampling", "MenuItemSQS"),
        ui::declareWindow<TsamprarefactForm>({"Diversity", "", 70}, "Sample rarefaction (Mao's tau)", "MenuItemMaotau"),
        ui::declareWindow<TsheForm>({"Diversity", "", 80}, "SHE analysis", "MenuItemSHE"),
        ui::declareWindow<TdivcompareForm>({"Diversity", "", 90}, "Diversity permutation test", "MenuItemComparediv"),
        ui::declareWindow<TdivttestForm>({"Diversity", "", 100}, "Diversity t test", "MenuItemDiversityT"),
        ui::declareWindow<TdivfamilyForm>({"Diversity", "", 110}, "Diversity profiles", "MenuItemDivprofiles"),
    };
}

void registerWindows()
{
    ui::registerDeclaredWindows(windowDeclarations());
}

} // namespace diversity
