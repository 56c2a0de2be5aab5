#pragma once

#include <QWidget>

#include "tobject.h"

// A container with up to two one-pixel bevel rings. The layout stores "BevelOuter" and
// "BevelInner" as "bvNone", "bvLowered" or "bvRaised" (outer raised, inner none unless
// stored).
class TPanel : public QWidget, public TObject {
    Q_OBJECT

public:
    enum class TBevelCut { None, Lowered, Raised };

    explicit TPanel(QWidget* parent = nullptr);

    void SetBevelOuter(TBevelCut cut);
    void SetBevelInner(TBevelCut cut);

    void Loaded() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelCut outer_ = TBevelCut::Raised;
    TBevelCut inner_ = TBevelCut::None;
};
