// TAnchors: the anchor rule applied on every resize of the parent.
#include "ui/Anchors.h"

#include <QEvent>
#include <QResizeEvent>
#include <algorithm>

namespace brevanto::ui {

TAnchors::TAnchors(QWidget* parent) : QObject(parent), parent_(parent) { parent->installEventFilter(this); }

void TAnchors::Set(QWidget* child, Qt::Edges edges) {
  anchors_.push_back({child, edges, child->geometry(), parent_->size()});
}

namespace {

// One axis: the start and length of a control given its designed start and
// length, the parent's designed and present length and the two anchors.
void Place(int& start, int& length, int parentDesigned, int parentNow, bool nearEdge, bool farEdge) {
  const int farMargin = parentDesigned - (start + length);
  if (nearEdge && farEdge) length = std::max(0, parentNow - start - farMargin);
  else if (farEdge) start = parentNow - farMargin - length;
}

}  // namespace

void TAnchors::SetDesigned(QWidget* child, const QRect& designed) {
  for (Anchor& a : anchors_)
    if (a.child == child) {
      a.designed = designed;
      Apply(a, parent_->size());
    }
}

void TAnchors::Apply(const QSize& parentSize) {
  for (const Anchor& a : anchors_) Apply(a, parentSize);
}

void TAnchors::Apply(const Anchor& a, const QSize& parentSize) {
  if (!a.child) return;
  int x = a.designed.x(), w = a.designed.width();
  int y = a.designed.y(), h = a.designed.height();
  Place(x, w, a.parentSize.width(), parentSize.width(), a.edges & Qt::LeftEdge, a.edges & Qt::RightEdge);
  Place(y, h, a.parentSize.height(), parentSize.height(), a.edges & Qt::TopEdge, a.edges & Qt::BottomEdge);
  a.child->setGeometry(x, y, w, h);
}

bool TAnchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent_ && event->type() == QEvent::Resize) Apply(static_cast<QResizeEvent*>(event)->size());
  return QObject::eventFilter(watched, event);
}

}  // namespace brevanto::ui
