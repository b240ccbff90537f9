/*
 * Supplies the welcome slides to QML and reports which of them are viewed. A fixed table holds
 * translation keys and picture paths, which slides() turns into translated rows. The pager reports
 * its position through showSlide, which keeps the index and logs the view, while the first slide
 * is logged on attaching because no change of position announces it. Logging runs unawaited, so
 * paging does not wait for it.
 */
#include "features/account/welcome_slideshow_state.h"

#include "core/async/unawaited.h"
#include "data/services/analytics_service.h"

#include <QJsonObject>

namespace quorvel {

// The position in this table is both the slide index and the page number sent to analytics, so
// moving an entry changes what a logged number refers to. The keys are written out in full because
// the last text key ends differently from the others.
const std::array<WelcomeSlide, 9> kWelcomeSlides{{
    {"3_0_welcome_slideshow_welcome_start_pageTitle", "3_0_welcome_slideshow_welcome_start_helpText",
     "assets/images/welcomePictures/welcome1.svg", "", 0.6, 0.7},
    {"3_0_welcome_slideshow_welcome_purpose_pageTitle", "3_0_welcome_slideshow_welcome_purpose_helpText",
     "assets/images/welcomePictures/welcome2.svg", "", 0.5, 0.3},
    {"3_0_welcome_slideshow_welcome_name_pageTitle", "3_0_welcome_slideshow_welcome_name_helpText",
     "assets/images/welcomePictures/welcome3.svg", "", 0.4, 0.5},
    {"3_0_welcome_slideshow_welcome_inviteOnly_pageTitle", "3_0_welcome_slideshow_welcome_inviteOnly_helpText",
     "assets/images/welcomePictures/welcome4.svg", "", 0.6, 0.3},
    {"3_0_welcome_slideshow_welcome_privacy_pageTitle", "3_0_welcome_slideshow_welcome_privacy_helpText",
     "assets/images/welcomePictures/welcome5.svg", "", 0.4, 0.7},
    {"3_0_welcome_slideshow_welcome_home_pageTitle", "3_0_welcome_slideshow_welcome_home_helpText",
     "assets/images/welcomePictures/welcome6.svg", "\u2302", 0.5, 0.6},
    {"3_0_welcome_slideshow_welcome_channels_pageTitle", "3_0_welcome_slideshow_welcome_channels_helpText",
     "assets/images/welcomePictures/welcome7.svg", "#", 0.4, 0.6},
    {"3_0_welcome_slideshow_welcome_share_pageTitle", "3_0_welcome_slideshow_welcome_share_helpText",
     "assets/images/welcomePictures/welcome8.svg", "+", 0.7, 0.4},
    {"3_0_welcome_slideshow_welcome_profile_pageTitle", "3_0_welcome_slideshow_welcome_profile_descriptiveText",
     "assets/images/welcomePictures/welcome9.svg", "\U0001F464", 0.2, 0.08},
}};

WelcomeSlideshowState::WelcomeSlideshowState(QObject* parent) : AccountPageState(parent) {}

QVariantList WelcomeSlideshowState::slides() const {
  QVariantList rows;
  for (const WelcomeSlide& slide : kWelcomeSlides) {
    rows.append(QVariantMap{{QStringLiteral("title"), AccountPageState::tr(QString::fromLatin1(slide.titleKey))},
                            {QStringLiteral("text"), AccountPageState::tr(QString::fromLatin1(slide.textKey))},
                            {QStringLiteral("image"), QString::fromLatin1(slide.image)},
                            {QStringLiteral("icon"), QString::fromUtf8(slide.icon)},
                            {QStringLiteral("widthFactor"), slide.widthFactor},
                            {QStringLiteral("heightFactor"), slide.heightFactor}});
  }
  return rows;
}

void WelcomeSlideshowState::onAttached() {
  // Attaching the same object again logs nothing, so the first slide is not counted twice.
  if (opened_) return;
  opened_ = true;
  logPage(0);
}

void WelcomeSlideshowState::showSlide(int index) {
  // With nine slides lastIndex() is 8, so -1 and 9 are both ignored. A repeat of the current index
  // is ignored too, which keeps an initial showSlide(0) from logging page 0 a second time after
  // onAttached.
  if (index < 0 || index > lastIndex() || index == slideIndex_) return;
  slideIndex_ = index;
  Q_EMIT slideIndexChanged();
  logPage(index);
}

void WelcomeSlideshowState::logPage(int index) {
  core::ProviderContainer* c = container();
  std::shared_ptr<AnalyticsService> analytics = c ? c->read(analyticsServiceProvider) : nullptr;
  // Without a container there is no service to read, and the view goes unlogged while the
  // slideshow works on.
  if (!analytics) return;
  core::unawaited(analytics->logEvent(QStringLiteral("VIEW_WELCOME_SLIDE_SHOW"),
                                      QStringLiteral("viewed a page of the welcome slide show"),
                                      QJsonObject{{QStringLiteral("page"), QString::number(index)}}),
                  QStringLiteral("Welcome: event not sent: "));
}

}  // namespace quorvel
