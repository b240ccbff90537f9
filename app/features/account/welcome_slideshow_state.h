#pragma once

#include "features/account/account_page_state.h"

#include <QVariantList>

#include <array>

namespace quorvel {

// One slide of the welcome slideshow.
struct WelcomeSlide {
  const char* titleKey;
  const char* textKey;
  const char* image;  // asset path of the SVG picture
  const char* icon;   // a glyph, or empty for none
  double widthFactor;
  double heightFactor;
};

// The nine slides, in order: start, purpose, name, invite only, privacy,
// home, channels, share and profile.
extern const std::array<WelcomeSlide, 9> kWelcomeSlides;

// The welcome slideshow that the dashboard shows once in a dialog. Each time
// it is built it starts on the first slide and sends
// "VIEW_WELCOME_SLIDE_SHOW" with page "0"; each change of the pager's current
// slide sends the event again with that slide's index. `page` is the page
// that hosts the dialog (it gives the state its container).
class WelcomeSlideshowState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // {title, text, image, icon, widthFactor, heightFactor} per slide, translated.
  Q_PROPERTY(QVariantList slides READ slides CONSTANT)
  Q_PROPERTY(int slideIndex READ slideIndex NOTIFY slideIndexChanged)
  Q_PROPERTY(int lastIndex READ lastIndex CONSTANT)

 public:
  explicit WelcomeSlideshowState(QObject* parent = nullptr);

  QVariantList slides() const;
  int slideIndex() const { return slideIndex_; }
  int lastIndex() const { return int(kWelcomeSlides.size()) - 1; }

  Q_INVOKABLE QString label(const QString& key) const { return AccountPageState::tr(key); }
  // The pager's current slide changed (a swipe, or the animation after Back
  // or Next).
  Q_INVOKABLE void showSlide(int index);

 Q_SIGNALS:
  void slideIndexChanged();

 protected:
  void onAttached() override;

 private:
  void logPage(int index);

  bool opened_ = false;
  int slideIndex_ = 0;
};

}  // namespace quorvel
