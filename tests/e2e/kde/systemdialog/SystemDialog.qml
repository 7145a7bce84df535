// A stand-in for the frame of Plasma's system dialogs, which the KDE portal builds its
// screenshot dialog in even for a shot that shows no dialog. It offers what that dialog sets
// and calls, and the OK and Cancel of a dialog; the tests never show it.
import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

Window {
    id: root

    default property alias content: body.data
    property string iconName
    property bool acceptable: true
    property int standardButtons
    property list<QtObject> actions
    property alias dialogButtonBox: buttons

    signal accept()
    signal reject()

    function present() {
        show();
        requestActivate();
    }

    width: 400
    height: 300

    Column {
        anchors.fill: parent
        Item {
            id: body
            width: parent.width
            height: parent.height - buttons.height
        }
        DialogButtonBox {
            id: buttons
            standardButtons: root.standardButtons
            onAccepted: root.accept()
            onRejected: root.reject()
        }
    }
}
