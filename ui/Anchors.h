// TAnchors: keeps controls at their designed margins to the edges of their
// parent as the parent changes size. A control anchored to both opposite
// edges stretches; anchored to one, it keeps its size and follows that edge.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace brevanto::ui {

class TAnchors : public QObject {
 public:
  // Watches `parent`, which owns this object.
  explicit TAnchors(QWidget* parent);

  // Records the child's margins from its present geometry and the parent's
  // present size, so both must be at their designed values when this runs.
  void Set(QWidget* child, Qt::Edges edges);
  // Gives an anchored child new designed bounds, measured against the
  // parent's designed size as before (a control that grows with its font),
  // and places it at once.
  void SetDesigned(QWidget* child, const QRect& designed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Anchor {
    QPointer<QWidget> child;
    Qt::Edges edges;
    QRect designed;    // the child's designed geometry
    QSize parentSize;  // the parent's size when it was designed
  };
  void Apply(const QSize& parentSize);
  void Apply(const Anchor& a, const QSize& parentSize);

  QWidget* parent_;
  std::vector<Anchor> anchors_;
};

}  // namespace brevanto::ui
