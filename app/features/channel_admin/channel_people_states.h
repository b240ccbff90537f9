#pragma once

#include "data/models/channel_admin_models.h"
#include "data/services/channel_admin_services.h"
#include "features/channel_admin/channel_admin_page_state.h"
#include "kit/list_effect.h"

#include <QVariantList>

#include <memory>

namespace quorvel {

// The initials of a person's row: the first character of the first word and,
// with two words or more (split at single spaces), of the last, upper-cased.
// Empty words have no first character.
QString personInitials(const QString& fullName);

// A person of the lists as QML reads it.
QVariantMap personRow(const QString& id, const QString& fullName, const QString& country,
                      const std::optional<ImageModel>& picture);

// The shared part of the pages that list people and search them: the search
// text as typed, the query it becomes 500 ms after the last change, and the
// refresh token whose replacement loads the lists again.
class PeopleSearchState : public ChannelAdminPageState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the people lists")
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  // The signed-in member may open a person's user information.
  Q_PROPERTY(bool canViewUserInfo READ canViewUserInfo NOTIFY attached)

 public:
  explicit PeopleSearchState(QObject* parent = nullptr);
  bool canViewUserInfo() const;

  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  QString query() const { return query_; }
  int generation() const { return generation_; }
  int refreshToken() const { return refreshToken_; }

 Q_SIGNALS:
  void searchTextChanged();

 protected:
  // Called when the query or the refresh token changes (and once at the start).
  virtual void reload() = 0;
  void refresh();
  // A changed query loads again, unless told not to (a refresh follows).
  void setQuery(const QString& query, bool reloadNow = true);
  // The key that the effect watches besides the search text.
  void startEffect(const QString& key);
  std::shared_ptr<ChannelAdminRemoteRepository> repository() const;
  // Ends with true when the answer still belongs to the current key.
  bool current(int generation) const { return generation == generation_; }

 private:
  QString searchText_;
  QString query_;
  QString key_;
  int generation_ = 0;
  int refreshToken_ = 0;
  ListEffect effect_;
};

// Inviting people to a channel: the server's suggestions, or a search by
// name, each row with its invite button after a confirmation.
class ChannelInviteState : public PeopleSearchState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY listsChanged)
  Q_PROPERTY(bool suggestionsLoading READ suggestionsLoading NOTIFY listsChanged)
  Q_PROPERTY(QString suggestionsError READ suggestionsError NOTIFY listsChanged)
  Q_PROPERTY(bool suggestionsLoaded READ suggestionsLoaded NOTIFY listsChanged)
  Q_PROPERTY(QVariantList results READ results NOTIFY listsChanged)
  Q_PROPERTY(bool searchLoading READ searchLoading NOTIFY listsChanged)
  Q_PROPERTY(bool searchLoaded READ searchLoaded NOTIFY listsChanged)
  Q_PROPERTY(bool searching READ searching NOTIFY searchTextChanged)

 public:
  using PeopleSearchState::PeopleSearchState;

  QVariantList suggestions() const;
  bool suggestionsLoading() const { return suggestionsLoading_; }
  QString suggestionsError() const { return suggestionsError_; }
  bool suggestionsLoaded() const { return suggestionsLoaded_; }
  QVariantList results() const;
  bool searchLoading() const { return searchLoading_; }
  bool searchLoaded() const { return searchLoaded_; }
  bool searching() const { return !searchText().isEmpty(); }

  // The invite button of a suggestion row (fromSearch false) or of a search
  // row: asks, then invites.
  Q_INVOKABLE void invite(int index, bool fromSearch);
  // The code entry of the app bar's menu.
  Q_INVOKABLE void openChannelCode();

 Q_SIGNALS:
  void listsChanged();

 protected:
  void onAttached() override;
  void reload() override;

 private:
  static QCoro::Task<void> loadSuggestions(QPointer<ChannelInviteState> self,
                                           std::shared_ptr<ChannelAdminRemoteRepository> repository,
                                           QString channelId, int generation);
  static QCoro::Task<void> loadSearch(QPointer<ChannelInviteState> self,
                                      std::shared_ptr<ChannelAdminRemoteRepository> repository, QString channelId,
                                      QString query, int generation);
  static QCoro::Task<void> sendInvite(QPointer<ChannelInviteState> self, core::ProviderContainer* container,
                                      QString channelId, MemberSuggestionModel person, bool fromSearch);

  QList<MemberSuggestionModel> suggestions_;
  QList<MemberSuggestionModel> results_;
  bool suggestionsLoading_ = false;
  bool suggestionsLoaded_ = false;
  QString suggestionsError_;
  bool searchLoading_ = false;
  bool searchLoaded_ = false;
  int suggestionsToken_ = -1;
};

// The join requests of the channels the member administers, grouped by
// channel, with a search by person; approve and decline after a confirmation.
class ChannelJoinRequestState : public PeopleSearchState {
  Q_OBJECT
  QML_ELEMENT
  // Each {channelId, name, requests: [{userId, fullName, initial, createdAt,
  // invitedBy, channelIndex, index}]}.
  Q_PROPERTY(QVariantList groups READ groups NOTIFY listChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY listChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY listChanged)

 public:
  using PeopleSearchState::PeopleSearchState;

  QVariantList groups() const;
  bool loading() const { return loading_; }
  bool loaded() const { return loaded_; }

  Q_INVOKABLE void approve(int group, int index);
  Q_INVOKABLE void decline(int group, int index);
  Q_INVOKABLE void openProfile(int group, int index);
  Q_INVOKABLE void openUserInfo(int group, int index);
  // Pull to refresh.
  Q_INVOKABLE void pullRefresh() { refresh(); }

 Q_SIGNALS:
  void listChanged();
  // The search field is to be emptied (after an approval or a decline).
  void clearSearchField();

 protected:
  void onAttached() override;
  void reload() override;

 private:
  void answer(int group, int index, bool approve);
  static QCoro::Task<void> load(QPointer<ChannelJoinRequestState> self,
                                std::shared_ptr<ChannelAdminRemoteRepository> repository, QString query,
                                int generation);
  static QCoro::Task<void> sendAnswer(QPointer<ChannelJoinRequestState> self, core::ProviderContainer* container,
                                      QString channelId, QString userId, bool approve);

  QList<JoinRequestGroup> groups_;
  bool loading_ = false;
  bool loaded_ = false;
};

// A channel's admins and members with a search by name; who may edit the
// channel also makes and removes admins and removes members.
class ChannelMembersState : public PeopleSearchState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList admins READ admins NOTIFY listsChanged)
  Q_PROPERTY(QVariantList members READ members NOTIFY listsChanged)
  Q_PROPERTY(bool adminsLoading READ adminsLoading NOTIFY listsChanged)
  Q_PROPERTY(bool membersLoading READ membersLoading NOTIFY listsChanged)
  Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY listsChanged)
  Q_PROPERTY(bool adminMenus READ adminMenus NOTIFY listsChanged)
  Q_PROPERTY(bool memberMenus READ memberMenus NOTIFY channelChanged)

 public:
  using PeopleSearchState::PeopleSearchState;

  QVariantList admins() const;
  QVariantList members() const;
  bool adminsLoading() const { return adminsLoading_; }
  bool membersLoading() const { return membersLoading_; }
  bool nothingFound() const;
  // Menu buttons: on admins only with two admins or more.
  bool adminMenus() const;
  bool memberMenus() const;

  Q_INVOKABLE void openPerson(int index, bool admin);
  Q_INVOKABLE void openUserInfo(int index, bool admin);
  Q_INVOKABLE void makeAdmin(int index);
  Q_INVOKABLE void removeAdmin(int index);
  Q_INVOKABLE void removeMember(int index, bool admin);

 Q_SIGNALS:
  void listsChanged();
  // A change went through: the row's menu closes.
  void changeDone();

 protected:
  void onAttached() override;
  void reload() override;

 private:
  enum class Change { makeAdmin, removeAdmin, removeMember };
  static QCoro::Task<void> load(QPointer<ChannelMembersState> self,
                                std::shared_ptr<ChannelAdminRemoteRepository> repository, QString channelId,
                                QString query, int generation, bool admins);
  static QCoro::Task<void> sendChange(QPointer<ChannelMembersState> self,
                                      std::shared_ptr<ChannelAdminRemoteRepository> repository, QString channelId,
                                      QString userId, Change change);
  const MemberModel* person(int index, bool admin) const;

  std::optional<QList<MemberModel>> admins_;
  std::optional<QList<MemberModel>> members_;
  bool adminsLoading_ = false;
  bool membersLoading_ = false;
};

}  // namespace quorvel
