#include "Fix64Printers.h"
#include "PhysicsFixtures.h"
#include "combat/CampBase.h"
#include "combat/SceneObstacle.h"
#include "foundation/LogCapture.h"
#include "math/Fix64Quaternion.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using Level = Util::LogLevel;

namespace {

// A kind made by resource name, as the path-finding object is.
class ByName : public SceneObject {
public:
    using SceneObject::SceneObject;
    std::string_view GetResourceType() const override { return "ByName"; }
    std::string GetResourceName() const override { return "ByName"; }
};

// A kind with its own data: one "值" element inside "资源实例".
class WithData : public SceneObject {
public:
    using SceneObject::SceneObject;
    std::string value;
    std::string_view GetResourceType() const override { return "WithData"; }
    void ReadXml(platform::XmlReader& reader) override {
        reader.ReadStartElement();
        value = reader.ReadElementString("值");
        reader.ReadEndElement();
    }
    void WriteXml(platform::XmlWriter& writer) const override { writer.WriteElementString("值", value); }
};

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene::ClearCreateSceneObjectFunc();
        Scene::RegisterCreateResourceByResName("ByName", [](const CSRef<Scene>& s, std::string_view) {
            return CSRef<SceneObject>(SceneObject::Create<ByName>(s));
        });
        Scene::RegisterCreateResourceByXml("WithData",
                                           [](const CSRef<Scene>& s, platform::XmlReader& reader) {
                                               CSRef<WithData> o = SceneObject::Create<WithData>(s);
                                               o->ReadXml(reader);
                                               return CSRef<SceneObject>(o);
                                           });
    }
    void TearDown() override { Scene::ClearCreateSceneObjectFunc(); }

    CSRef<Scene> Read(const std::string& body) {
        CSRef<Scene> scene = CSNew<Scene>();
        platform::XmlReader reader(body);
        scene->ReadXml(reader);
        return scene;
    }
    static std::string Write(const Scene& scene) {
        platform::XmlWriter writer(platform::XmlWriterSettings{false, "", true});
        scene.WriteXml(writer);
        return writer.ToString();
    }
    static std::vector<std::string> Names(const Scene& scene) {
        std::vector<std::string> names;
        for (const CSRef<SceneObject>& sobj : scene.sceneObjects()) {
            names.push_back(sobj->name());
        }
        return names;
    }
};

const char* kPlain = "<资源类型>SceneObject</资源类型><资源实例/>";

TEST_F(SceneFileTest, NameOnlyGivesAnEmptyNamedScene) {
    CSRef<Scene> scene = Read("<场景><场景名字>Map7</场景名字></场景>");
    EXPECT_EQ(scene->name(), "Map7");
    EXPECT_EQ(scene->sceneObjects().Count(), 0);
    EXPECT_EQ(Write(*scene), "<场景><场景名字>Map7</场景名字></场景>");
}

TEST_F(SceneFileTest, MissingPlacementMeansDefaultsAndIsNotWritten) {
    CSRef<Scene> scene =
        Read(std::string("<场景><场景名字>m</场景名字><场景物体>") + kPlain + "</场景物体></场景>");
    const CSRef<SceneObject> sobj = scene->FindSceneObjectByType<SceneObject>();
    ASSERT_TRUE(sobj);
    EXPECT_EQ(sobj->position(), Fix64Vector3::zero);
    EXPECT_TRUE(sobj->rotation().Equals(std::any(Fix64Quaternion::identity)));
    EXPECT_EQ(sobj->scale(), Fix64Vector3::one);
    EXPECT_EQ(Write(*scene),
              std::string("<场景><场景名字>m</场景名字><场景物体>") + kPlain + "</场景物体></场景>");
}

TEST_F(SceneFileTest, OnlyTheNonDefaultPartsOfThePlacementAreWritten) {
    CSRef<Scene> scene = CSNew<Scene>();
    CSRef<SceneObject> turned = SceneObject::Create<SceneObject>(scene);
    turned->rotation(Fix64Quaternion::AngleAxis(Fix64(90), Fix64Vector3::up));
    const std::string text = Write(*scene);
    EXPECT_EQ(text.find("<位置>"), std::string::npos);
    EXPECT_NE(text.find("<旋转>"), std::string::npos);
    EXPECT_EQ(text.find("<缩放>"), std::string::npos);

    CSRef<SceneObject> moved = SceneObject::Create<SceneObject>(scene);
    moved->position(V3(1.5, 0, -2));
    moved->scale(V3(2, 2, 2));
    const std::string both = Write(*scene);
    EXPECT_NE(both.find("<位置><x>1.500</x><y>0.000</y><z>-2.000</z></位置><缩放>"), std::string::npos);
}

TEST_F(SceneFileTest, EntriesJoinInDocumentOrderParentsFirstAndNestOnWriting) {
    const std::string text = std::string("<场景><场景名字>m</场景名字>") +                              //
                             "<场景物体>" + kPlain + "<场景物体>" + kPlain + "</场景物体></场景物体>" + //
                             "<场景物体>" + kPlain + "</场景物体></场景>";
    CSRef<Scene> scene = Read(text);
    std::vector<CSRef<SceneObject>> objects;
    scene->CopySceneObjects(objects);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_TRUE(objects[1]->parent() == objects[0]);
    EXPECT_FALSE(objects[2]->parent());
    EXPECT_EQ(Write(*scene), text);
}

TEST_F(SceneFileTest, ChildEntriesSnapOntoTheirParent) {
    CSRef<Scene> scene = Read(std::string("<场景><场景名字>m</场景名字><场景物体>") + kPlain +
                              "<位置><x>1</x><y>0</y><z>1</z></位置><场景物体>" + kPlain +
                              "<位置><x>5</x><y>0</y><z>5</z></位置></场景物体></场景物体></场景>");
    std::vector<CSRef<SceneObject>> objects;
    scene->CopySceneObjects(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->position(), V3(1, 0, 1));
}

TEST_F(SceneFileTest, KindsMadeByNameAreWrittenByName) {
    CSRef<Scene> scene = Read("<场景><场景名字>m</场景名字><场景物体><资源类型>ByName</资源类型>"
                              "<资源名字>ByName</资源名字></场景物体></场景>");
    ASSERT_TRUE(scene->FindSceneObjectByType<ByName>());
    const std::string text = Write(*scene);
    EXPECT_NE(text.find("<资源名字>ByName</资源名字>"), std::string::npos);
    EXPECT_EQ(text.find("资源实例"), std::string::npos);
}

TEST_F(SceneFileTest, KindsWithDataReadAndWriteTheirInstanceElement) {
    const std::string text = "<场景><场景名字>m</场景名字><场景物体><资源类型>WithData</资源类型>"
                             "<资源实例><值>七</值></资源实例></场景物体></场景>";
    CSRef<Scene> scene = Read(text);
    const CSRef<WithData> o = scene->FindSceneObjectByType<WithData>();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->value, "七");
    EXPECT_EQ(Write(*scene), text);
}

TEST_F(SceneFileTest, UnknownKindByNameMakesNothingButItsChildrenStillJoinAsRoots) {
    CSRef<Scene> scene = Read(std::string("<场景><场景名字>m</场景名字><场景物体><资源类型>Nope</资源类型>") +
                              "<资源名字>x</资源名字><位置><x>3</x><y>0</y><z>3</z></位置>" + "<场景物体>" +
                              kPlain + "</场景物体></场景物体></场景>");
    ASSERT_EQ(scene->sceneObjects().Count(), 1);
    const CSRef<SceneObject> child = scene->FindSceneObjectByType<SceneObject>();
    EXPECT_FALSE(child->parent());
    EXPECT_EQ(child->position(), Fix64Vector3::zero);
}

TEST_F(SceneFileTest, ReadFailures) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string head = "<场景><场景名字>m</场景名字>";
    const Case cases[] = {
        {"unknown kind with instance data",
         head + "<场景物体><资源类型>Nope</资源类型><资源实例><a/></资源实例></场景物体></场景>"},
        {"child entry that makes no object",
         head + "<场景物体>" + kPlain +
             "<场景物体><资源类型>Nope</资源类型><资源名字>x</资源名字></场景物体></场景物体></场景>"},
        {"missing kind", head + "<场景物体><资源实例/></场景物体></场景>"},
        {"missing name", "<场景><场景物体>" + std::string(kPlain) + "</场景物体></场景>"},
        {"malformed number",
         head + "<场景物体>" + kPlain + "<位置><x>1..</x><y>0</y><z>0</z></位置></场景物体></场景>"},
        {"wrong element after the kind",
         head + "<场景物体><资源类型>SceneObject</资源类型><别的/></场景物体></场景>"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        CSRef<Scene> scene = CSNew<Scene>();
        platform::XmlReader reader(c.text);
        EXPECT_ANY_THROW(scene->ReadXml(reader)) << c.what;
    }
}

TEST_F(SceneFileTest, WrongElementAfterTheKindIsLoggedAndThePlacementStillRead) {
    LogCapture capture;
    CSRef<Scene> scene = Read("<场景><场景名字>m</场景名字><场景物体><资源类型>SceneObject</资源类型>"
                              "<位置><x>1</x><y>0</y><z>0</z></位置></场景物体></场景>");
    EXPECT_EQ(capture.Count(Level::错误, "错误的场景物体节点"), 1);
    EXPECT_EQ(scene->sceneObjects().Count(), 0);
}

// The baked map of the content: its obstacles and bases read into bodies, and the file reads back
// to itself.
TEST_F(SceneFileTest, TheBakedMapReadsAndWritesBack) {
    Scene::ClearCreateSceneObjectFunc();
    SceneObstacle::InitResources();
    CampBase::InitResources();
    // Kinds of other parts, read here as plain objects that skip their data.
    Scene::RegisterCreateResourceByXml("HPBagRefreshPoint",
                                       [](const CSRef<Scene>& s, platform::XmlReader& reader) {
                                           reader.Skip();
                                           return CSRef<SceneObject>(SceneObject::Create<SceneObject>(s));
                                       });
    class PathStub : public SceneObject {
    public:
        using SceneObject::SceneObject;
        std::string_view GetResourceType() const override { return "AstarFindPath"; }
        std::string GetResourceName() const override { return "AstarFindPath"; }
    };
    Scene::RegisterCreateResourceByResName("AstarFindPath", [](const CSRef<Scene>& s, std::string_view) {
        return CSRef<SceneObject>(SceneObject::Create<PathStub>(s));
    });
    std::ifstream file("resources/CSResources/GVG/GVGMap01.xml");
    ASSERT_TRUE(file) << "run from the source root";
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    const std::size_t begin = text.find("<场景>");
    const std::size_t end = text.find("</场景>") + std::string("</场景>").size();
    ASSERT_NE(begin, std::string::npos);

    LogCapture capture;
    CSRef<Scene> scene = Read(text.substr(begin, end - begin));
    EXPECT_EQ(scene->name(), "GVGMap01");
    EXPECT_EQ(capture.Count(Level::错误), 0);
    const auto bases = scene->FindSceneObjectsByType<CampBase>();
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases[0]->campId(), CampId::CampA);
    EXPECT_EQ(bases[1]->campId(), CampId::CampB);
    int obstacles = 0;
    for (const CSRef<SceneObstacle>& o : scene->FindSceneObjectsByType<SceneObstacle>()) {
        if (!CSDynamicCast<CampBase>(o)) {
            ++obstacles;
            EXPECT_NE(o->phyBody()->body(), nullptr);
        }
    }
    EXPECT_GT(obstacles, 4);
    // Obstacle points come back from float exactly at the authored 0.001 texts.
    CSRef<Scene> again = Read(Write(*scene));
    EXPECT_EQ(Write(*again), Write(*scene));
}

} // namespace

// Nested entries, `depth` levels, the outermost placed at (2, 0, 3).
std::string Nested(int depth) {
    std::string text = "<场景><场景名字>deep</场景名字>";
    for (int i = 0; i < depth; ++i) {
        text += std::string("<场景物体>") + kPlain;
        if (i == 0) {
            text += "<位置><x>2</x><y>0</y><z>3</z></位置>";
        }
    }
    for (int i = 0; i < depth; ++i) {
        text += "</场景物体>";
    }
    return text + "</场景>";
}

TEST_F(SceneFileTest, NestingUpToTheLimitLoadsAsOneChainOnItsRoot) {
    CSRef<Scene> scene = Read(Nested(64));
    std::vector<CSRef<SceneObject>> objects;
    scene->CopySceneObjects(objects);
    ASSERT_EQ(objects.size(), 64u);
    EXPECT_FALSE(objects[0]->parent());
    for (std::size_t i = 1; i < objects.size(); ++i) {
        EXPECT_TRUE(objects[i]->parent() == objects[i - 1]) << i;
        EXPECT_EQ(objects[i]->position(), V3(2, 0, 3)) << i;
    }
}

TEST_F(SceneFileTest, NestingBeyondTheLimitIsRefusedWithoutExhaustingTheStack) {
    for (const int depth : {65, 30000}) {
        CSRef<Scene> scene = CSNew<Scene>();
        platform::XmlReader reader(Nested(depth));
        try {
            scene->ReadXml(reader);
            ADD_FAILURE() << depth << " levels were accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("nested deeper than 64"), std::string::npos) << e.what();
        }
    }
}
