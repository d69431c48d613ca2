#pragma once
// The frame of the 3-D windows: the viewport and its option column filling
// the window above the bottom panel (Panel1) with Close, Copy and Print (and
// Help once the window names its page); no Graph settings button. Copy takes
// the viewport's picture, Print the window's layout with the picture in it.

#include "ui/analysisform.h"
#include "ui/view3d.h"

namespace ui {

class Frame3DKit : public AnalysisForm {
    Q_OBJECT
public:
    Frame3DKit(QWidget* owner, const Description& description);

    View3DPanel* panel3d() const { return m_panel; }
    View3D* Viewport3D1() const { return m_panel->Viewport3D1(); }

private:
    View3DPanel* m_panel;
};

} // namespace ui
