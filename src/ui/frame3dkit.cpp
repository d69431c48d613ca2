/*
 * Fills the form's client area with a View3DPanel; the static_cast requires that area's layout to
 * be a QVBoxLayout.
 */
#include "ui/frame3dkit.h"

#include <QVBoxLayout>

namespace ui {

Frame3DKit::Frame3DKit(QWidget* owner, const Description& description) : AnalysisForm(owner)
{
    bottomPanel()->setObjectName("Panel1");
    m_panel = new View3DPanel(client());
    static_cast<QVBoxLayout*>(client()->layout())->addWidget(m_panel, 1);
    setPageSource(client(), m_panel->Viewport3D1(), m_panel->Viewport3D1());
    describe(description);
}

} // namespace ui
