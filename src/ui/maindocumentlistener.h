#pragma once
// A window's ear on the main window's document: registered as the document's
// listener from construction to destruction; m_doc is null where the program
// runs without a main window.

#include "shell/document/document.h"
#include "ui/mainservices.h"

#include <string>

namespace ui {

class MainDocumentListener : public shell::DocumentListener {
public:
    MainDocumentListener()
    {
        if (MainServices* main = mainForm()) {
            m_doc = &main->document();
            m_doc->addListener(this);
        }
    }
    ~MainDocumentListener() override
    {
        if (m_doc)
            m_doc->removeListener(this);
    }
    MainDocumentListener(const MainDocumentListener&) = delete;
    MainDocumentListener& operator=(const MainDocumentListener&) = delete;

protected:
    // The refusal of a window that works on the document's trees: empty
    // while the document holds one.
    std::string treesRefusal() const
    {
        return m_doc && m_doc->treeCount() > 0 ? std::string() : std::string("No trees in data collection");
    }

    shell::Document* m_doc = nullptr;
};

} // namespace ui
