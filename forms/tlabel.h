#pragma once

#include <QLabel>
#include <string>

#include "tobject.h"

// A caption that sizes itself to its text and keeps its left edge; the parent's colour
// shows behind it.
class TLabel : public QLabel, public TObject {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent = nullptr);

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    void Loaded() override;

protected:
    // Pixels added to the text's extent in each direction.
    virtual int ExtentMargin() const { return 0; }

private:
    void AdjustBounds();
};
