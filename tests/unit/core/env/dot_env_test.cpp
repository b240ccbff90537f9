/*
 * Checks the .env parser on one sample that holds a line for each syntax rule, then how loading
 * changes an object's state. A load replaces the earlier values rather than merging with them. A
 * failed load leaves the object unloaded, and reading a value then throws.
 */
#include "core/env/dot_env.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvel::core::DotEnv;
using quorvel::core::DotEnvError;

TEST(DotEnv, ParsesTheFileFormat) {
  const auto values = DotEnv::parse(QStringLiteral(
      "# a comment\n"
      "PLAIN=value\n"
      "export EXPORTED=yes\n"
      "SINGLE='keep $PLAIN as is'\n"
      "DOUBLE=\"line\\nnext $PLAIN\"\n"
      "BRACED=${PLAIN}/api\n"
      "BARE=$PLAIN-x\n"
      "TRAILING=abc # comment\n"
      "EMPTY=\n"
      "SPACED =  padded  \n"
      "ESCAPED=\\$PLAIN\n"
      "UNKNOWN=$NOPE!\n"
      "not a line\n"));
  EXPECT_EQ(values.value("PLAIN"), "value");
  EXPECT_EQ(values.value("EXPORTED"), "yes");
  EXPECT_EQ(values.value("SINGLE"), "keep $PLAIN as is");
  // Double quotes turn the \n escape into a line break and expand variables, while single quotes
  // keep the text literal.
  EXPECT_EQ(values.value("DOUBLE"), "line\nnext value");
  EXPECT_EQ(values.value("BRACED"), "value/api");
  // The variable name ends at the dash, so $PLAIN-x becomes value-x.
  EXPECT_EQ(values.value("BARE"), "value-x");
  EXPECT_EQ(values.value("TRAILING"), "abc");
  EXPECT_TRUE(values.contains("EMPTY"));
  EXPECT_EQ(values.value("EMPTY"), "");
  EXPECT_EQ(values.value("SPACED"), "padded");
  EXPECT_EQ(values.value("ESCAPED"), "$PLAIN");
  // An undefined variable expands to nothing, which leaves just the exclamation mark.
  EXPECT_EQ(values.value("UNKNOWN"), "!");
  // Thirteen input lines less the comment and the line without an equals sign.
  EXPECT_EQ(values.size(), 11);
}

TEST(DotEnv, MissingOrEmptyFileFailsAndStaysUnloaded) {
  QTemporaryDir dir;
  DotEnv env;
  // Loaded first, so that the failed load has an older value to discard.
  env.loadFromString("A=1");
  EXPECT_THROW(env.load(dir.filePath(".env")), DotEnvError);
  EXPECT_FALSE(env.isLoaded());
  EXPECT_THROW(env.value("A"), DotEnvError);

  QFile empty(dir.filePath("empty.env"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  // A file holding just whitespace counts as empty, too.
  empty.write("  \n\n");
  empty.close();
  try {
    env.load(empty.fileName());
    FAIL() << "an empty file must not load";
  } catch (const DotEnvError& e) {
    EXPECT_NE(std::string(e.what()).find("EmptyEnvFileError"), std::string::npos);
  }
  EXPECT_FALSE(env.isLoaded());
}

TEST(DotEnv, LoadReplacesEarlierValues) {
  QTemporaryDir dir;
  QFile file(dir.filePath(".env"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("B=2\n");
  file.close();
  DotEnv env;
  env.loadFromString("A=1");
  env.load(file.fileName());
  EXPECT_FALSE(env.value("A").has_value());
  EXPECT_EQ(env.value("B"), QStringLiteral("2"));
}
