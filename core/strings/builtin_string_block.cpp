/*
 * Holds common names back to back in one constant block, each ended by a zero byte. The interned
 * table finds them at start-up by stepping over one terminator after another, and reference
 * strings recognise a builtin by its address in this block.
 */
#include "core/strings/ref_string.h"

namespace orrery {

// Names the serialization code reads and writes most: classes, fields and
// types. The literal's own terminator is the last byte: the empty string.
const char BuiltinStringBlock[kBuiltinStringBlockSize] =
    "Object\0GameObject\0Component\0Behaviour\0MonoBehaviour\0Transform\0RectTransform\0Camera\0Light\0"
    "Renderer\0MeshRenderer\0SkinnedMeshRenderer\0SpriteRenderer\0LineRenderer\0TrailRenderer\0"
    "MeshFilter\0Mesh\0Material\0Shader\0Texture\0Texture2D\0Texture3D\0Cubemap\0RenderTexture\0Sprite\0"
    "Font\0AudioClip\0AudioSource\0AudioListener\0Animator\0Animation\0AnimationClip\0Rigidbody2D\0"
    "Collider2D\0BoxCollider2D\0CircleCollider2D\0PolygonCollider2D\0Joint2D\0HingeJoint2D\0"
    "SpringJoint2D\0DistanceJoint2D\0NavMeshAgent\0TagManager\0LayerManager\0Scene\0Prefab\0AssetBundle\0"
    "TextAsset\0ScriptableObject\0m_Name\0m_GameObject\0m_Enabled\0m_Component\0m_Father\0m_Children\0"
    "m_LocalPosition\0m_LocalRotation\0m_LocalScale\0m_Layer\0m_TagString\0m_IsActive\0m_Script\0"
    "m_Materials\0m_Mesh\0m_Shader\0m_Texture\0m_Color\0m_Intensity\0m_Range\0m_Type\0m_Size\0m_Offset\0"
    "m_Center\0m_Radius\0m_Points\0m_Data\0m_Width\0m_Height\0m_Format\0m_MipCount\0m_Version\0m_Tags\0"
    "m_Layers\0m_SortingLayers\0m_Anchor\0m_Connected\0m_Value\0m_Min\0m_Max\0m_Flags\0m_Mode\0"
    "m_Priority\0int\0unsigned_int\0float\0double\0bool\0char\0SInt8\0UInt8\0SInt16\0UInt16\0SInt32\0"
    "UInt32\0SInt64\0UInt64\0string\0Array\0vector\0map\0pair\0first\0second\0size\0data\0Vector2f\0"
    "Vector3f\0Vector4f\0Quaternionf\0ColorRGBA\0Rectf\0AABB\0Matrix4x4f\0PPtr\0FileID\0PathID\0"
    "m_Handle\0";
// A literal too long for the array does not compile, but a shorter one is padded with zeros, and
// the table would enter each padding byte as another empty string. Change the names,
// kBuiltinStringBlockSize and this number together.
static_assert(sizeof(BuiltinStringBlock) == 1210);

}  // namespace orrery
