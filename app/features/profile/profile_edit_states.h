#pragma once

#include "core/providers/provider_subscription.h"
#include "core/reactive/subscription.h"
#include "core/router/route_value.h"
#include "data/models/location_model.h"
#include "data/models/profile_model.h"
#include "features/account/account_page_state.h"
#include "features/profile/location_choice.h"
#include "kit/picture_upload.h"

#include <QCoroTask>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace quorvel {

class ProfileService;

// What the profile edit pages share: the profile of their route's arguments
// (followed, where a page asks, through the cached row of the own profile),
// running work whose failure goes to the error guard, pushing routes and
// translated labels.
class ProfileEditPageState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the profile edit pages' states")
  // profileViewData of the shown profile.
  Q_PROPERTY(QVariantMap profile READ profileMap NOTIFY profileChanged)

 public:
  using AccountPageState::AccountPageState;

  static void run(QCoro::Task<void> task);
  void push(core::RouteValue route);
  // Pops until the top route is named `name`.
  void popUntil(const QString& name);
  Q_INVOKABLE QString label(const QString& key, const QVariantMap& arguments = {}) const { return AccountPageState::tr(key, arguments); }

  QVariantMap profileMap() const;
  const std::optional<ProfileModel>& shownProfile() const { return profile_; }
  std::shared_ptr<ProfileService> service() const;

 Q_SIGNALS:
  void profileChanged();

 protected:
  void onAttached() override;
  // The profile of the route's arguments.
  virtual std::optional<ProfileModel> argumentProfile() const = 0;
  // Whether the page follows the cached own profile (the tabs) or keeps the
  // argument's (the editors).
  virtual bool followsCache() const { return false; }
  virtual void profileArrived() {}

 private:
  static QCoro::Task<void> follow(QPointer<ProfileEditPageState> self, std::shared_ptr<ProfileService> service,
                                  QString profileId);

  std::optional<ProfileModel> profile_;
  core::Subscription watch_;
};

// The edit page: four tabs (info, photos, location, delete) below the app
// bar; keeps the deletion state loading while it is open.
class ProfileEditState : public ProfileEditPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
  // The tab shown first: the arguments' tab index, else the info tab.
  Q_PROPERTY(int initialTab READ initialTab NOTIFY attached)
  // An upload of the photos tab runs (the page is covered and kept).
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  using ProfileEditPageState::ProfileEditPageState;
  QStringList tabLabels() const;
  int initialTab() const;
  bool busy() const;

 Q_SIGNALS:
  void busyChanged();

 protected:
  void onAttached() override;
  std::optional<ProfileModel> argumentProfile() const override;

 private:
  core::ProviderSubscription deletion_;
  core::ProviderSubscription backdrop_;
};

// The info tab: the display name and the bio of the cached profile, and the
// ways to their editors.
class ProfileEditInfoState : public ProfileEditPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using ProfileEditPageState::ProfileEditPageState;
  Q_INVOKABLE void editBio();
  Q_INVOKABLE void editDisplayName();
  // Logs the press, then opens the support chat (with a back button).
  Q_INVOKABLE void chatWithSupport();

 protected:
  std::optional<ProfileModel> argumentProfile() const override;
  bool followsCache() const override { return true; }
};

// The bio editor: at most 300 characters; Save (only after a change) sends
// the profile with the typed bio, untrimmed, then leaves; the back arrow asks
// before dropping a change.
class ProfileBioState : public ProfileEditPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int count READ count NOTIFY textChanged)
  Q_PROPERTY(bool changed READ changed NOTIFY textChanged)

 public:
  static constexpr int kMaxBio = 300;
  using ProfileEditPageState::ProfileEditPageState;

  QString text() const { return text_; }
  // Text beyond 300 characters is refused (cut).
  void setText(const QString& text);
  int count() const { return int(text_.size()); }
  bool changed() const { return text_ != initial_; }

  Q_INVOKABLE void save();
  Q_INVOKABLE void cancel() { goBack(); }
  // The back arrow: leaves at once without a change, else asks.
  Q_INVOKABLE void back();

 Q_SIGNALS:
  void textChanged();

 protected:
  std::optional<ProfileModel> argumentProfile() const override;
  void profileArrived() override;

 private:
  static QCoro::Task<void> saveBio(QPointer<ProfileBioState> self, std::shared_ptr<ProfileService> service,
                                   ProfileModel profile, QString bio);

  QString text_;
  QString initial_;
};

// The display-name editor: both names required, one of them changed.
class ProfileDisplayNameState : public ProfileEditPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY namesChanged)
  Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY namesChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY namesChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY namesChanged)

 public:
  using ProfileEditPageState::ProfileEditPageState;

  QString firstName() const { return first_; }
  QString lastName() const { return last_; }
  void setFirstName(const QString& name);
  void setLastName(const QString& name);
  bool busy() const { return busy_; }
  bool canSave() const;
  // The name shown when the page opened: first name, a space, last name.
  QString previousDisplayName() const { return previous_; }

  Q_INVOKABLE void save();

 Q_SIGNALS:
  void namesChanged();

 protected:
  std::optional<ProfileModel> argumentProfile() const override;
  void profileArrived() override;

 private:
  static QCoro::Task<void> saveNames(QPointer<ProfileDisplayNameState> self, std::shared_ptr<ProfileService> service,
                                     ProfileModel profile, QString first, QString last, QString previous);

  QString first_;
  QString last_;
  QString previous_;
  bool busy_ = false;
};

// The photos tab: the picture and the banner, each replaced by picking an
// image file that is uploaded at once (the page is covered meanwhile).
class ProfilePhotosState : public ProfileEditPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString pictureId READ pictureId NOTIFY imagesChanged)
  Q_PROPERTY(QString bannerId READ bannerId NOTIFY imagesChanged)
  Q_PROPERTY(QString bannerBlurHash READ bannerBlurHash NOTIFY imagesChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // The share of the running upload sent, 0 to 1.
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  Q_PROPERTY(quorvel::ImageFilePicker* picker READ picker NOTIFY attached)

 public:
  explicit ProfilePhotosState(QObject* parent = nullptr);

  QString pictureId() const { return picture_ ? picture_->id() : QString(); }
  QString bannerId() const { return banner_ ? banner_->id() : QString(); }
  QString bannerBlurHash() const { return banner_ ? banner_->blurHash() : QString(); }
  bool busy() const { return upload_.busy(); }
  double progress() const { return upload_.progress(); }
  ImageFilePicker* picker() const { return upload_.picker(); }

  Q_INVOKABLE void replacePicture();
  Q_INVOKABLE void replaceBanner();

 Q_SIGNALS:
  void imagesChanged();
  void busyChanged();
  void progressChanged();

 protected:
  void onAttached() override;
  std::optional<ProfileModel> argumentProfile() const override;
  bool followsCache() const override { return true; }

 private:
  void replace(bool banner);

  std::optional<ImageModel> picture_;
  std::optional<ImageModel> banner_;
  PictureUpload upload_;
};

// The location tab: the cached profile's place and the way to choosing one.
class ProfileLocationState : public ProfileEditPageState {
  Q_OBJECT
  QML_ELEMENT

 public:
  using ProfileEditPageState::ProfileEditPageState;
  Q_INVOKABLE void edit();

 protected:
  std::optional<ProfileModel> argumentProfile() const override;
  bool followsCache() const override { return true; }
};

// Choosing the member's place: the debounced search of the server's places,
// picking one or removing the current one (after asking), and saving.
class ProfileLocationSelectState : public ProfileEditPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
  // Each {address, index}; a single {address: nothing found, index: -1}
  // when a search finds nothing.
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)

 public:
  explicit ProfileLocationSelectState(QObject* parent = nullptr);

  QString searchText() const { return location_.searchText(); }
  void setSearchText(const QString& text);
  bool hasSelection() const { return location_.selected().has_value(); }
  QVariantList suggestions() const { return location_.suggestions(); }

  // A suggestion without an id cannot be chosen.
  Q_INVOKABLE void choose(int index);
  Q_INVOKABLE void clearLocation();
  Q_INVOKABLE void save();

 Q_SIGNALS:
  void searchTextChanged();
  void selectionChanged();
  void suggestionsChanged();

 protected:
  void onAttached() override;
  std::optional<ProfileModel> argumentProfile() const override;

 private:
  static QCoro::Task<void> saveLocation(QPointer<ProfileLocationSelectState> self,
                                        std::shared_ptr<ProfileService> service, ProfileModel profile,
                                        std::optional<LocationModel> location);

  LocationChoice location_;
};

// The delete tab and the confirmation page: whether a deletion is scheduled,
// the request (after a destructive confirmation), and the links of the
// scheduled card.
class ProfileDeleteState : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The server holds a deletion request (false while loading or after a failure).
  Q_PROPERTY(bool scheduled READ scheduled NOTIFY scheduledChanged)

 public:
  using AccountPageState::AccountPageState;
  bool scheduled() const { return scheduled_; }
  Q_INVOKABLE QString label(const QString& key, const QVariantMap& arguments = {}) const { return AccountPageState::tr(key, arguments); }

  // The runs of a sentence with links "[text](Target)": each {text, link}
  // (link "" for plain text). In the privacy sentence a link to any target
  // but "PrivacyLink" is dropped with its text.
  Q_INVOKABLE QVariantList sentenceRuns(const QString& key, bool privacy) const;
  static QVariantList linkRuns(const QString& text, bool privacy);
  // A link of the scheduled card: "FAQLink" or "PrivacyLink"; others do nothing.
  Q_INVOKABLE void openLink(const QString& target);
  Q_INVOKABLE void openInform();
  // The confirmation page's delete button: the destructive dialog, whose
  // confirmation sends the request and returns to the edit page.
  Q_INVOKABLE void confirmDeletion();

 Q_SIGNALS:
  void scheduledChanged();

 protected:
  void onAttached() override;

 private:
  static QCoro::Task<void> requestAccountDeletion(QPointer<ProfileDeleteState> self,
                                                  core::ProviderContainer* container,
                                                  QPointer<DialogState> dialog);

  bool scheduled_ = false;
  core::ProviderSubscription deletion_;
};

}  // namespace quorvel
