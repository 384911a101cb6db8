// The room of the light view: a floor with the floor picture, walls and a few pieces of
// furniture, the ambient light, the placed lights and the drop marker. Room coordinates
// (X, Y in the floor's plane, Z the height, negative towards the camera) map to the scene as
// (X, Y, -Z); the camera looks down along the scene's -Z axis.
import QtQuick
import QtQuick3D

Item {
    id: root
    property real camX: 0
    property real camY: 0
    property real camZ: -1000
    property real camRoll: 0
    property real ambient: 0.4
    property real roomTilt: 0
    property url floorPicture: ""
    property real wrapU: 0
    property real wrapV: 0
    property var lights: []
    property vector3d markerPosition: Qt.vector3d(-1000, -1000, -1000)
    property color markerColor: "black"

    View3D {
        id: view
        objectName: "view3d"
        anchors.fill: parent
        environment: SceneEnvironment {
            clearColor: "#101418"
            backgroundMode: SceneEnvironment.Color
            antialiasingMode: SceneEnvironment.NoAA
        }

        PerspectiveCamera {
            position: Qt.vector3d(root.camX, root.camY, -root.camZ)
            eulerRotation.z: root.camRoll
            fieldOfViewOrientation: PerspectiveCamera.Horizontal
            fieldOfView: 53.130102
            clipNear: 1
            clipFar: 5000
        }

        // The ambient grey: an even light from the camera's side, as bright as the ambient level.
        DirectionalLight {
            objectName: "ambient"
            color: "white"
            brightness: root.ambient
        }

        Node {
            id: room
            eulerRotation.x: root.roomTilt

            Model {
                objectName: "floor"
                source: "#Rectangle"
                scale: Qt.vector3d(8, 5, 1)
                materials: PrincipledMaterial {
                    baseColor: root.floorPicture == "" ? "#b8ab94" : "white"
                    baseColorMap: Texture {
                        source: root.floorPicture
                        positionU: root.wrapU
                        positionV: root.wrapV
                    }
                    roughness: 0.9
                }
            }
            // Walls: four slabs standing on the floor's edges.
            Repeater3D {
                model: [
                    [0, 250, 60, 8.2, 0.1, 1.2], [0, -250, 60, 8.2, 0.1, 1.2],
                    [400, 0, 60, 0.1, 5, 1.2], [-400, 0, 60, 0.1, 5, 1.2]
                ]
                delegate: Model {
                    source: "#Cube"
                    position: Qt.vector3d(modelData[0], modelData[1], modelData[2])
                    scale: Qt.vector3d(modelData[3], modelData[4], modelData[5])
                    materials: PrincipledMaterial { baseColor: "#d8d4cc"; roughness: 0.8 }
                }
            }
            // Furniture: a table with four chairs, a sofa, a cupboard and a lamp stand.
            Repeater3D {
                model: [
                    [-120, 40, 37, 1.6, 0.9, 0.06, "#7a5230"],
                    [-190, 40, 22, 0.4, 0.4, 0.44, "#5b3b20"], [-50, 40, 22, 0.4, 0.4, 0.44, "#5b3b20"],
                    [-120, 100, 22, 0.4, 0.4, 0.44, "#5b3b20"], [-120, -20, 22, 0.4, 0.4, 0.44, "#5b3b20"],
                    [220, -180, 20, 2.2, 0.8, 0.4, "#40607a"], [220, -215, 45, 2.2, 0.15, 0.5, "#40607a"],
                    [330, 200, 50, 1.0, 0.5, 1.0, "#6b6b6b"]
                ]
                delegate: Model {
                    source: "#Cube"
                    position: Qt.vector3d(modelData[0], modelData[1], modelData[2])
                    scale: Qt.vector3d(modelData[3], modelData[4], modelData[5])
                    materials: PrincipledMaterial { baseColor: modelData[6]; roughness: 0.7 }
                }
            }
            Model {
                source: "#Cylinder"
                position: Qt.vector3d(120, 150, 40)
                eulerRotation.x: 90
                scale: Qt.vector3d(0.3, 0.8, 0.3)
                materials: PrincipledMaterial { baseColor: "#2e7d32"; roughness: 0.6 }
            }
        }

        // The placed lights: each is a point, spot or directional light (by its type) with a
        // flat octagon of radius 3 as its visual.
        Repeater3D {
            model: root.lights
            delegate: Node {
                position: Qt.vector3d(modelData.x, modelData.y, -modelData.z)
                PointLight {
                    visible: modelData.kind === 0
                    color: modelData.color
                    brightness: modelData.kind === 0 ? modelData.brightness : 0
                    constantFade: modelData.constantFade
                    linearFade: modelData.linearFade
                    quadraticFade: modelData.quadraticFade
                }
                SpotLight {
                    visible: modelData.kind === 1
                    eulerRotation.z: modelData.turn
                    eulerRotation.x: 30
                    color: modelData.color
                    brightness: modelData.kind === 1 ? modelData.brightness : 0
                    coneAngle: modelData.coneAngle
                    innerConeAngle: modelData.innerConeAngle
                    constantFade: modelData.constantFade
                    linearFade: modelData.linearFade
                    quadraticFade: modelData.quadraticFade
                }
                DirectionalLight {
                    visible: modelData.kind === 2
                    eulerRotation.z: modelData.turn
                    eulerRotation.x: 30
                    color: modelData.color
                    brightness: modelData.kind === 2 ? modelData.brightness : 0
                }
                Model {
                    source: "#Cylinder"
                    eulerRotation.x: 90
                    scale: Qt.vector3d(0.06, 0.005, 0.06)
                    materials: DefaultMaterial {
                        diffuseColor: modelData.color
                        emissiveFactor: Qt.vector3d(modelData.glow, modelData.glow, modelData.glow)
                        lighting: DefaultMaterial.NoLighting
                    }
                }
            }
        }

        // The drop marker "POMOCNE".
        PointLight {
            objectName: "POMOCNE"
            position: Qt.vector3d(root.markerPosition.x, root.markerPosition.y,
                                  -root.markerPosition.z)
            color: root.markerColor
            brightness: root.markerColor == Qt.color("black") ? 0 : 1
            quadraticFade: 2
        }
    }
}
