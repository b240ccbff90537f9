/*
 * Saves, loads and clears a registration draft through the service, on top of a real database
 * built by the fixture. Each test starts with a service wired to a repository and a DAO, and
 * rows() reads the table directly so that the stored row count can be checked apart from what the
 * service reports. One test closes the database and wires the same chain again to show that the
 * draft is persistent.
 */
#include "../database/database_fixture.h"

#include "data/database/support_dao.h"
#include "data/services/new_user_service.h"

using namespace quorvel;
using namespace quorvel::testing;

namespace {

class RegistrationDraft : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    db = build();
    // Shares ownership with db while pointing at the DAO inside it, so holding dao or the service
    // also keeps the database alive.
    dao = std::shared_ptr<SupportDao>(db, &db->supportDao());
    service = std::make_shared<NewUserService>(std::make_shared<NewUserLocalRepository>(dao));
  }
  QList<NewUsersTableData> rows() { return wait(dao->get<NewUsersTableData>()); }

  std::shared_ptr<AppDatabase> db;
  std::shared_ptr<SupportDao> dao;
  std::shared_ptr<NewUserService> service;
};

TEST_F(RegistrationDraft, AnEmptyTableAndAClearedDraftLoadAsNone) {
  EXPECT_EQ(wait(service->loadDraft()), std::nullopt);
  wait(service->saveDraft("Ada", "Lovelace", ""));
  ASSERT_TRUE(wait(service->loadDraft()).has_value());
  wait(service->clearDraft());
  EXPECT_EQ(wait(service->loadDraft()), std::nullopt);
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RegistrationDraft, EverySaveReplacesTheOneRowWithANewId) {
  wait(service->saveDraft("Ada", "Lovelace", ""));
  const qint64 firstId = wait(service->loadDraft())->id();
  wait(service->saveDraft(" Grace ", "Hopper", "1906-12-09"));
  ASSERT_EQ(rows().size(), 1);
  const NewUserModel draft = *wait(service->loadDraft());
  // The new id shows that the row was replaced and not updated in place.
  EXPECT_NE(draft.id(), firstId);
  EXPECT_EQ(draft.firstName(), " Grace ") << "names are kept as typed";
  EXPECT_EQ(draft.secondName(), "Hopper");
  EXPECT_EQ(draft.dateOfBirth(), "1906-12-09");
}

TEST_F(RegistrationDraft, ALocationIsStoredWithItsIdAsTextAndASaveWithoutOneEmptiesIt) {
  wait(service->saveDraft("Ada", "Lovelace", "1815-12-10",
                          LocationModel{.id = 101, .address = "London, England", .country = "United Kingdom"}));
  NewUserModel draft = *wait(service->loadDraft());
  // The numeric id 101 is stored as the text "101".
  EXPECT_EQ(draft.locationId(), "101");
  EXPECT_EQ(draft.locationAddress(), "London, England");
  EXPECT_EQ(draft.locationCountry(), "United Kingdom");

  wait(service->saveDraft("Ada", "Lovelace", "1815-12-10"));
  draft = *wait(service->loadDraft());
  // A save writes the whole draft: leaving out the location clears the three columns instead of
  // keeping the earlier values.
  EXPECT_EQ(draft.locationId(), std::nullopt);
  EXPECT_EQ(draft.locationAddress(), std::nullopt);
  EXPECT_EQ(draft.locationCountry(), std::nullopt);
  EXPECT_EQ(draft.dateOfBirth(), "1815-12-10");
}

TEST_F(RegistrationDraft, TheDraftSurvivesReopeningTheDatabase) {
  wait(service->saveDraft("Ada", "Lovelace", "1815-12-10"));
  // The service and the DAO pointer each share ownership of the database, so both are dropped
  // before it is closed and released. build() then opens it anew with no old owner left.
  service.reset();
  dao.reset();
  wait(db->close());
  db.reset();
  db = build();
  dao = std::shared_ptr<SupportDao>(db, &db->supportDao());
  service = std::make_shared<NewUserService>(std::make_shared<NewUserLocalRepository>(dao));
  const auto draft = wait(service->loadDraft());
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->firstName(), "Ada");
  EXPECT_EQ(draft->dateOfBirth(), "1815-12-10");
}

}  // namespace
