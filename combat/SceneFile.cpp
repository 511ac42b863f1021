// The scene file: the "场景" element of the mode templates, read and written element by element.
//
//   场景
//     场景名字                 the scene's name
//     场景物体 *               root entries, in set order
//       资源类型               the kind: a registered resource type, or "SceneObject"
//       资源名字 | 资源实例     made by name, or by the kind's own XML (an empty 资源实例 for SceneObject)
//       位置? 旋转? 缩放?       world placement, left out when zero / identity / one
//       场景物体 *             child entries

#include "combat/Scene.h"
#include "combat/SceneObject.h"
#include "foundation/Util.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector3.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <stdexcept>
#include <string>

namespace {

// Deeper nesting than any map needs is refused: the hierarchy's own walks (moving, destroying,
// writing) go down it recursively.
constexpr int kMaxSceneObjectDepth = 64;

} // namespace

void Scene::ReadXml(platform::XmlReader& reader) {
    reader.ReadStartElement("场景");
    name(reader.ReadElementString("场景名字"));
    while (reader.IsStartElement("场景物体")) {
        ReadXmlSceneObject(reader, nullptr, 1);
    }
    reader.ReadEndElement();
}

CSRef<SceneObject> Scene::ReadXmlSceneObject(platform::XmlReader& reader, const CSRef<SceneObject>& parent,
                                             int depth) {
    if (depth > kMaxSceneObjectDepth) {
        throw std::runtime_error("scene \"" + mName + "\": 场景物体 entries nested deeper than " +
                                 std::to_string(kMaxSceneObjectDepth) + " levels");
    }
    reader.ReadStartElement("场景物体");
    const std::string resType = reader.ReadElementString("资源类型");

    CSRef<SceneObject> object;
    if (reader.IsStartElement()) {
        if (reader.Name() == "资源名字") {
            const std::string resName = reader.ReadElementString("资源名字");
            object = CreateSceneObjectByResName(resType, resName);
        } else if (reader.Name() == "资源实例" && resType == "SceneObject") {
            object = SceneObject::Create<SceneObject>(Self());
            reader.Skip();
        } else if (reader.Name() == "资源实例") {
            // The kind's factory reads the whole element; without one it stays unread and the
            // entry's end fails below.
            object = CreateSceneObjectByXml(resType, reader);
        } else {
            Util::LogError("错误的场景物体节点");
        }
        if (object) {
            object->ReadSceneXml(reader);
        }
    }

    Fix64Vector3 pos = Fix64Vector3::zero;
    Fix64Quaternion rot = Fix64Quaternion::identity;
    Fix64Vector3 sca = Fix64Vector3::one;
    if (reader.IsStartElement("位置")) {
        pos = Fix64Vector3::ReadXml(reader, "位置");
    }
    if (reader.IsStartElement("旋转")) {
        rot = Fix64Quaternion::ReadXml(reader, "旋转");
    }
    if (reader.IsStartElement("缩放")) {
        sca = Fix64Vector3::ReadXml(reader, "缩放");
    }
    if (object) {
        object->position(pos);
        object->rotation(rot);
        object->scale(sca);
        // Attached before its own children are read, so the attachment walks no subtree: loading
        // stays linear in the number of entries. The child snaps onto its parent as before.
        if (parent) {
            object->parent(parent);
        }
    } else if (depth > 1) {
        throw std::runtime_error("scene entry of type \"" + resType +
                                 "\" is a child entry that made no object");
    }

    while (reader.IsStartElement("场景物体")) {
        ReadXmlSceneObject(reader, object, depth + 1);
    }
    reader.ReadEndElement();
    return object;
}

void Scene::WriteXml(platform::XmlWriter& writer) const {
    writer.WriteStartElement("场景");
    writer.WriteElementString("场景名字", mName);
    for (const CSRef<SceneObject>& sobj : mSceneObjects) {
        if (!sobj->parent()) {
            WriteXmlSceneObject(writer, *sobj);
        }
    }
    writer.WriteEndElement();
}

void Scene::WriteXmlSceneObject(platform::XmlWriter& writer, const SceneObject& sobj) const {
    writer.WriteStartElement("场景物体");
    writer.WriteElementString("资源类型", sobj.GetResourceType());
    const std::string resName = sobj.GetResourceName();
    if (resName.empty()) {
        writer.WriteStartElement("资源实例");
        sobj.WriteXml(writer);
        writer.WriteEndElement();
    } else {
        writer.WriteElementString("资源名字", resName);
    }
    sobj.WriteSceneXml(writer);
    if (sobj.position() != Fix64Vector3::zero) {
        Fix64Vector3::WriteXml(writer, "位置", sobj.position());
    }
    if (sobj.rotation() != Fix64Quaternion::identity) {
        Fix64Quaternion::WriteXml(writer, "旋转", sobj.rotation());
    }
    if (sobj.scale() != Fix64Vector3::one) {
        Fix64Vector3::WriteXml(writer, "缩放", sobj.scale());
    }
    for (const CSRef<SceneObject>& child : sobj.children()) {
        WriteXmlSceneObject(writer, *child);
    }
    writer.WriteEndElement();
}
